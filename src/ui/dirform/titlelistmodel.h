// The list model under the directory window: one row per record, its title. The titles stay
// in their stored form and are turned into text only for the rows the view paints, so a list
// of 100,000 records costs the titles' bytes and no item objects.
#pragma once

#include <QAbstractListModel>

#include "storage/titles.h"

namespace ferrow::ui {

class TitleListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    explicit TitleListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Puts new titles in place. Rows that are still there keep their index, so a selection on
    // them survives; rows beyond the new count go, new ones are added at the end.
    void SetTitles(RecordTitles titles);

  private:
    RecordTitles titles_;
};

}  // namespace ferrow::ui
