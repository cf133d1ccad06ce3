#include "downloadrun.h"

#include "core/codepage.h"
#include "core/images.h"
#include "core/regularfile.h"

#include <QFileInfo>

#include <vector>

namespace {

// Something stands at path. What is no regular file (a folder, a FIFO) is the reader's to refuse, naming
// it and saying why; only nothing at all is a missing file.
bool fileExists(const QString &path) {
    return !path.isEmpty() && QFileInfo::exists(path);
}

} // namespace

DownloadOutcome RunDownload(kv::ControllerLink &link, SlotLists &lists, ListKind kind,
                            const std::function<void(int entry)> &entering) {
    using Result = DownloadOutcome::Result;
    if (!link.BeginDownload(kind == ListKind::Motion ? 1 : 2)) // a refused exchange reads as Busy
        return {Result::NotSent, link.busy() ? kv::TransferResult::Busy : kv::TransferResult::NoAnswer};
    FileRecords rec;
    kv::LockWait oneWait; // for all the entries' files together; messages run outside it
    int i = 0;
    for (;; ++i) {
        if (i >= lists.list(kind).count)
            break;
        kv::ControllerLink::ProcessMessages();
        SlotLists::List l = lists.list(kind);
        if (i >= l.count) // entries deleted while messages ran
            break;
        if (entering)
            entering(i);
        const QString path = kv::fromCp949(l.paths[static_cast<size_t>(i)]);
        if (!fileExists(path))
            return {Result::MissingFile, kv::TransferResult::Ok, i};
        kv::ReadResult r;
        {
            const kv::LockWaitScope reading(oneWait);
            r = SlotLists::read(kind, path, rec);
        }
        // Never send what the record still holds from the entry before.
        if (!r.ok())
            return {Result::Unreadable, kv::TransferResult::Ok, i, 0, 0, r};
        const std::vector<uint8_t> image =
            kind == ListKind::Motion ? kv::MotionImage(rec.m()) : kv::ActionImage(rec.a());
        const kv::TransferOutcome out = link.SendImage(image);
        if (out.result != kv::TransferResult::Ok)
            return {Result::NotSent, out.result, i, out.elapsedMs};
    }
    const int32_t freeMem = kind == ListKind::Motion ? link.state.MotionFreeMem : link.state.ActionFreeMem;
    return {Result::Done, kv::TransferResult::Ok, i, 0, freeMem};
}
