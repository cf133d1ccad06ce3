#pragma once
// Sending one download list to the controller: per entry read the file, build its image and send it.
#include "slotlists.h"

#include "link/controllerlink.h"

#include <cstdint>
#include <functional>

struct DownloadOutcome {
    enum class Result {
        Done,        // every entry was sent
        MissingFile, // the file of entry is not there
        Unreadable,  // the file of entry does not read
        NotSent,     // transfer says why; entry is -1 when the controller did not start the download
    };
    Result result = Result::Done;
    kv::TransferResult transfer = kv::TransferResult::Ok;
    int entry = -1;         // the entry the download stopped at; when Done, the number sent
    int elapsedMs = 0;      // for a DataTimeout: how long the failed wait took
    int32_t freeMemory = 0; // when Done: the controller's free memory for the kind
    kv::ReadResult read{};  // when Unreadable: what the reader said
};

// Starts the download of the kind's list and sends its entries in order. Before each entry pending
// events run once (they may delete entries: the list is read again), then entering(entry) is called.
DownloadOutcome RunDownload(kv::ControllerLink &link, SlotLists &lists, ListKind kind,
                            const std::function<void(int entry)> &entering = {});
