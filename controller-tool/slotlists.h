#pragma once
// The two download lists of ToolState as slots, and what the download page does to them. No widgets:
// the page shows the lists and tells the user, this keeps slots, counts and per-slot tables together.
#include "toolstate.h"

#include "core/actionfile.h"
#include "core/motionfile.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

enum class ListKind { Motion = 0, Action = 1 };

// Read buffers for the files of one operation, made on first use (a record is large).
struct FileRecords {
    std::unique_ptr<kv::MOTION_INFO> motion;
    std::unique_ptr<kv::sActionInfo> action;
    kv::MOTION_INFO &m();
    kv::sActionInfo &a();
};

class SlotLists {
  public:
    explicit SlotLists(ToolState &st) : st_(st) {}

    // One list of ToolState seen through its kind.
    struct List {
        std::vector<std::string> &paths;
        int32_t &count;
        int capacity;
        std::string &lastPath;
        std::vector<std::span<int32_t>> columns; // the per-entry tables

        void clearEntry(int i);
        void copyEntry(int dst, int src);
        void swapEntries(int a, int b);
    };
    // The list of a kind; its paths grow to its capacity, which the per-slot tables bound.
    List list(ListKind kind);

    // Bounds the capacities to the per-slot tables, sizes the path lists to them and closes gaps so
    // that slots 0..count-1 hold the files in their stored order.
    void compact();
    // Reads the file at path (stored: its name as code page 949) into slot count and counts it. A file
    // that does not read is left out: the slot stays free and the read's result is returned.
    kv::ReadResult add(ListKind kind, const QString &path, const std::string &stored, FileRecords &rec);
    // Deletes the entry at slot, closing the gap; false when there is none to delete.
    bool remove(ListKind kind, int slot);
    // Swaps the entry at slot with its neighbour step (-1 or +1) away; false when it cannot move.
    bool move(ListKind kind, int slot, int step);
    // Empties every slot of the list.
    void clear(ListKind kind);

    // Memory estimate of the entry at slot.
    uint32_t estimate(ListKind kind, int slot) const;
    // Estimate of one entry: whole 64-byte blocks of b plus one more block.
    static uint32_t MemoryEstimate(uint32_t b);
    // Data bytes of an entry's download image.
    static uint32_t MotionBytes(int32_t scenes, int32_t servos);
    static uint32_t ActionBytes(int32_t statements);

    // Reads the file of a kind into that kind's record.
    static kv::ReadResult read(ListKind kind, const QString &path, FileRecords &rec);

  private:
    ToolState &st_;
};
