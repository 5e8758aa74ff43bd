// The list model under the directory window: one row per record, its title. Only the count is
// known when the list is filled; the titles are read from the file in small blocks when the
// view asks for their rows, and a few blocks are kept, so a list of 1,000,000 records opens as
// fast as one of 1,000 and costs a few blocks of titles instead of all of them.
#pragma once

#include <QAbstractListModel>
#include <cstdint>
#include <functional>
#include <system_error>
#include <vector>

#include "storage/titles.h"

namespace ferrow::ui {

class TitleListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    // Appends the titles of records first..first+count-1 to `out`; false with `ec` set when
    // they could not be read.
    using BlockReader = std::function<bool(std::int32_t first, std::int32_t count,
                                           RecordTitles& out, std::error_code& ec)>;
    static constexpr std::int32_t kBlockRows = 512;

    explicit TitleListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Shows `count` records read through `read`. Rows that are still there keep their index,
    // so a selection on them survives; rows beyond the new count go, new ones are added at
    // the end. Every title is read afresh.
    void SetSource(std::int32_t count, BlockReader read);
    // Ends the list after `count` rows (fewer than it has); the rows left are read again.
    void Truncate(std::int32_t count);
    // Forgets the blocks read, so shown rows are read again.
    void Forget();

  signals:
    // A block could not be read; its rows show empty until the owner decides (once per
    // failing block until Forget or SetSource).
    void ReadFailed(int firstRow, int lastRow) const;

  private:
    struct Block {
        std::int32_t index = -1;
        RecordTitles titles;
        std::uint64_t used = 0;
    };
    const Block* Find(std::int32_t blockIndex) const;

    std::int32_t count_ = 0;
    BlockReader read_;
    // A handful of blocks: the rows on screen and those around them.
    static constexpr std::size_t kKeptBlocks = 8;
    mutable std::vector<Block> blocks_;
    mutable std::vector<std::int32_t> failed_;
    mutable std::uint64_t clock_ = 0;
};

}  // namespace ferrow::ui
