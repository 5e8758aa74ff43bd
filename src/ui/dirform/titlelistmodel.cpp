// TitleListModel: record titles as rows, read block by block as they are shown.
#include "ui/dirform/titlelistmodel.h"

#include <QString>
#include <algorithm>
#include <utility>

namespace ferrow::ui {

int TitleListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count_;
}

// Looks for the block among the kept ones first and reads it only on a miss. The pointer holds
// only until the next call, which may grow the vector or reuse the slot, so callers use it at
// once.
const TitleListModel::Block* TitleListModel::Find(std::int32_t blockIndex) const {
    for (Block& b : blocks_) {
        if (b.index == blockIndex) {
            b.used = ++clock_;
            return &b;
        }
    }
    // A block that failed is not tried again at every paint, which would also emit ReadFailed each
    // time; Forget clears the list.
    if (!read_ || std::find(failed_.begin(), failed_.end(), blockIndex) != failed_.end())
        return nullptr;
    const std::int32_t first = blockIndex * kBlockRows + 1;
    // The last block may be short: with 1,000 records, block 1 starts at record 513 and has 488
    // rows.
    const std::int32_t rows = std::min(kBlockRows, count_ - first + 1);
    RecordTitles titles;
    std::error_code ec;
    // A read that yields fewer or more titles than rows counts as failed, since rows find their
    // title by position.
    if (!read_(first, rows, titles, ec) || titles.Count() != rows) {
        failed_.push_back(blockIndex);
        // Records count from 1 and rows from 0: records 513 to 1,000 are reported as rows 512 to
        // 999.
        emit ReadFailed(first - 1, first + rows - 2);
        return nullptr;
    }
    Block* slot = nullptr;
    if (blocks_.size() < kKeptBlocks) {
        slot = &blocks_.emplace_back();
    } else {
        // With every slot taken, the block with the oldest use stamp gives way.
        slot = &*std::min_element(blocks_.begin(), blocks_.end(),
                                  [](const Block& a, const Block& b) { return a.used < b.used; });
    }
    slot->index = blockIndex;
    slot->titles = std::move(titles);
    slot->used = ++clock_;
    return slot;
}

QVariant TitleListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count_) return {};
    const Block* block = Find(index.row() / kBlockRows);
    if (block == nullptr) return QString();
    // Titles in a block count from 1: row 513 is title 2 of block 1.
    return QString::fromStdString(block->titles.Utf8(index.row() % kBlockRows + 1));
}

void TitleListModel::Forget() {
    blocks_.clear();
    failed_.clear();
}

void TitleListModel::SetSource(std::int32_t count, BlockReader read) {
    const int before = count_;
    const int after = std::max<std::int32_t>(count, 0);
    Forget();
    read_ = std::move(read);
    if (before == 0) {
        // The first fill: a view takes a whole new model in one go, but an insertion of
        // 1,000,000 rows one by one.
        beginResetModel();
        count_ = after;
        endResetModel();
        return;
    }
    if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
        count_ = after;
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        count_ = after;
        endInsertRows();
    }
    const int kept = std::min(before, after);
    // The rows that stayed may have new titles, so the view is told to ask for them again.
    if (kept > 0) emit dataChanged(index(0), index(kept - 1), {Qt::DisplayRole});
}

void TitleListModel::Truncate(std::int32_t count) {
    if (count < 0 || count >= count_) return;
    beginRemoveRows(QModelIndex(), count, count_ - 1);
    count_ = count;
    // Cut from 1,000 rows to 600, block 1 shrinks from 488 rows to 88. Forgetting before
    // endRemoveRows means a view that asks during that call gets blocks read with the new count.
    Forget();  // the last block is shorter now
    endRemoveRows();
}

}  // namespace ferrow::ui
