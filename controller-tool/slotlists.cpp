/*
 * Treats ToolState's motion and action download lists as fixed-capacity slot arrays. list()
 * bundles references to one kind's paths, count and last path with spans over that kind's per-slot
 * tables. The entry helpers change a path and every table at the same index together, so a slot's
 * values stay aligned with its file. add, remove, move and clear keep the files in slots
 * 0..count-1, and compact restores that after stored values are loaded. The estimates compute an
 * entry's memory size from its stored counts.
 */
#include "slotlists.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

// Stored paths are code page 949 texts; the file system takes the local encoding.
std::string fsPath(const QString &path) {
    // Converts to the local 8-bit encoding that the file system takes.
    return QFile::encodeName(path).toStdString();
}

} // namespace

kv::MOTION_INFO &FileRecords::m() {
    // Allocated on the first call and reused afterwards, so each read overwrites the record of the
    // previous file.
    if (!motion)
        motion = std::make_unique<kv::MOTION_INFO>();
    return *motion;
}

kv::sActionInfo &FileRecords::a() {
    if (!action)
        action = std::make_unique<kv::sActionInfo>(kv::ToolStatementCapacity);
    return *action;
}

SlotLists::List SlotLists::list(ListKind kind) {
    ToolState &s = st_;
    if (kind == ListKind::Motion) {
        // The capacity never exceeds the tables: a MaxMotions of 150 gives 100, and -3 gives 0.
        // The paths only grow here; they are never shrunk.
        const int cap = std::clamp<int>(s.MaxMotions, 0, static_cast<int>(s.MotionFileSize.size()));
        if (s.MotionPaths.size() < static_cast<size_t>(cap))
            s.MotionPaths.resize(static_cast<size_t>(cap));
        return {
            s.MotionPaths,
            s.MotionCount,
            cap,
            s.LastMotionPath,
            {s.MotionFileSize, s.MotionPlatform, s.MotionServoCount, s.MotionSceneCount, s.MotionRunTime}};
    }
    const int cap = std::clamp<int>(s.MaxActions, 0, static_cast<int>(s.ActionFileSize.size()));
    if (s.ActionPaths.size() < static_cast<size_t>(cap))
        s.ActionPaths.resize(static_cast<size_t>(cap));
    return {s.ActionPaths,
            s.ActionCount,
            cap,
            s.LastActionPath,
            {s.ActionFileSize, s.ActionPlatform, s.ActionStatementCount}};
}

void SlotLists::List::clearEntry(int i) {
    paths[static_cast<size_t>(i)].clear();
    for (auto &c : columns)
        c[static_cast<size_t>(i)] = 0;
}

void SlotLists::List::copyEntry(int dst, int src) {
    paths[static_cast<size_t>(dst)] = paths[static_cast<size_t>(src)];
    for (auto &c : columns)
        c[static_cast<size_t>(dst)] = c[static_cast<size_t>(src)];
}

void SlotLists::List::swapEntries(int a, int b) {
    std::swap(paths[static_cast<size_t>(a)], paths[static_cast<size_t>(b)]);
    for (auto &c : columns)
        std::swap(c[static_cast<size_t>(a)], c[static_cast<size_t>(b)]);
}

// Unlike list(), this clamps the stored Max values themselves and sizes the path lists exactly,
// shrinking them too.
void SlotLists::compact() {
    ToolState &s = st_;
    s.MaxMotions = std::clamp<int32_t>(s.MaxMotions, 0, static_cast<int32_t>(s.MotionFileSize.size()));
    s.MaxActions = std::clamp<int32_t>(s.MaxActions, 0, static_cast<int32_t>(s.ActionFileSize.size()));
    s.MotionPaths.resize(static_cast<size_t>(s.MaxMotions));
    s.ActionPaths.resize(static_cast<size_t>(s.MaxActions));
    for (ListKind kind : {ListKind::Motion, ListKind::Action}) {
        List l = list(kind);
        int used = 0;
        // Paths "a", "", "b" become "a", "b", "" with count 2.
        for (int i = 0; i < l.capacity; ++i) {
            if (l.paths[static_cast<size_t>(i)].empty()) {
                l.clearEntry(i); // a free slot holds zeros, whatever the INI said
                continue;
            }
            if (i != used) {
                // Because used < i, slot used has already been read; copying and then clearing i
                // moves the entry down one place.
                l.copyEntry(used, i);
                l.clearEntry(i);
            }
            ++used;
        }
        l.count = used;
    }
}

kv::ReadResult SlotLists::read(ListKind kind, const QString &path, FileRecords &rec) {
    return kind == ListKind::Motion ? kv::ReadMotionFile(fsPath(path), rec.m())
                                    : kv::ReadActionFile(fsPath(path), rec.a());
}

kv::ReadResult SlotLists::add(ListKind kind, const QString &path, const std::string &stored,
                              FileRecords &rec) {
    List l = list(kind);
    const int c = l.count;
    const auto i = static_cast<size_t>(c);
    // Slot count must be below capacity; it is written without a check.
    l.paths[i] = stored;
    // The size is taken from the file on disk, before the file is read.
    l.columns[0][i] = static_cast<int32_t>(QFileInfo(path).size());
    kv::ReadResult r;
    try {
        r = read(kind, path, rec);
    } catch (...) {
        // The error ends the operation; the slot must not keep an uncounted path.
        l.clearEntry(c);
        throw;
    }
    if (!r.ok()) {
        // A file that cannot be read is left out rather than listed with another file's values.
        l.clearEntry(c);
        return r;
    }
    if (kind == ListKind::Motion) {
        const kv::MOTION_INFO &m = rec.m();
        int64_t runTime = 0;
        // Summed in 64 bits, then narrowed to the table's int32_t.
        for (int32_t s = 0; s < m.SceneCount; ++s)
            runTime += m.Scenes[static_cast<size_t>(s)].Time;
        st_.MotionPlatform[i] = m.Platform;
        st_.MotionServoCount[i] = m.ServoCount;
        st_.MotionSceneCount[i] = m.SceneCount;
        st_.MotionRunTime[i] = static_cast<int32_t>(runTime);
    } else {
        const kv::sActionInfo &a = rec.a();
        st_.ActionPlatform[i] = a.Platform;
        st_.ActionStatementCount[i] = static_cast<int32_t>(a.StatementCount);
    }
    // Counted only after a good read, so a failure leaves count and the slot as they were.
    ++l.count;
    return r;
}

bool SlotLists::remove(ListKind kind, int slot) {
    List l = list(kind);
    const int s = slot;
    if (s < 0 || s >= l.capacity || l.paths[static_cast<size_t>(s)].empty() || l.count == 0)
        return false;
    // Each later entry moves up one place. With count 3, removing slot 0 copies the free slot 3
    // into slot 2, which empties slot 2. When the list is full, the last slot is cleared because
    // nothing follows it.
    for (int i = s; i < l.count && i < l.capacity; ++i) {
        if (i == l.capacity - 1)
            l.clearEntry(i);
        else
            l.copyEntry(i, i + 1);
    }
    --l.count;
    return true;
}

bool SlotLists::move(ListKind kind, int slot, int step) {
    List l = list(kind);
    const int s = slot;
    if (s < 0 || s >= l.capacity)
        return false;
    // step is taken to be -1 or +1; the first slot cannot move up.
    if (step < 0 && s == 0)
        return false;
    if (l.paths[static_cast<size_t>(s)].empty())
        return false;
    // The last entry cannot move down, whether it ends the list or the capacity.
    if (step > 0 && (s + 1 == l.count || s + 1 >= l.capacity))
        return false;
    l.swapEntries(s, s + step);
    return true;
}

void SlotLists::clear(ListKind kind) {
    List l = list(kind);
    for (int i = 0; i < l.capacity; ++i)
        l.clearEntry(i);
    l.count = 0;
}

uint32_t SlotLists::estimate(ListKind kind, int slot) const {
    // slot must lie within the kind's tables (100 motions, 50 actions).
    const auto i = static_cast<size_t>(slot);
    const uint32_t b = kind == ListKind::Motion
                           ? MotionBytes(st_.MotionSceneCount[i], st_.MotionServoCount[i])
                           : ActionBytes(st_.ActionStatementCount[i]);
    return MemoryEstimate(b);
}

uint32_t SlotLists::MemoryEstimate(uint32_t b) {
    // 100 gives 100 - 36 + 64 = 128. An exact multiple still gets an extra block: 128 gives 192.
    return b - b % 64 + 64;
}

// Unsigned arithmetic: values from the INI may be anything, and the total is unsigned anyway.
uint32_t SlotLists::MotionBytes(int32_t scenes, int32_t servos) {
    const auto s = static_cast<uint32_t>(scenes), m = static_cast<uint32_t>(servos);
    // 10 scenes of 4 servos give 10 * 26 + 24 + 9 = 293. A negative count wraps around instead of
    // overflowing a signed value.
    return s * (5 * m + 6) + 6 * m + 9;
}

uint32_t SlotLists::ActionBytes(int32_t statements) {
    // 5 statements give 67.
    return 12 * static_cast<uint32_t>(statements) + 7;
}
