// TitleListModel: record titles as rows, updated in place.
#include "ui/dirform/titlelistmodel.h"

#include <QString>
#include <algorithm>
#include <utility>

namespace ferrow::ui {

int TitleListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : titles_.Count();
}

QVariant TitleListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= titles_.Count()) return {};
    return QString::fromStdString(titles_.Utf8(index.row() + 1));
}

void TitleListModel::SetTitles(RecordTitles titles) {
    const int before = titles_.Count();
    const int after = titles.Count();
    if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
        titles_ = std::move(titles);
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        titles_ = std::move(titles);
        endInsertRows();
    } else {
        titles_ = std::move(titles);
    }
    const int kept = std::min(before, after);
    if (kept > 0) emit dataChanged(index(0), index(kept - 1), {Qt::DisplayRole});
}

}  // namespace ferrow::ui
