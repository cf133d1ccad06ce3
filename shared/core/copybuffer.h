#pragma once
// The statement copy buffer and what the list commands (Insert, Copy, both pastes, Delete) do to
// the document. The window takes the selection, shows messages and refreshes the view.
#include "core/actionfile.h"

#include <cstdint>
#include <vector>

namespace kv {

struct CopyBuffer {
    CopyBuffer() : StBuffer(VelmoraStatementCapacity) {}
    std::vector<sStatement> StBuffer; // fixed size: 1000 slots
    uint32_t StBufferCount = 0;
};

// The program-wide buffer (one for every window of the program).
CopyBuffer &ProgramCopyBuffer();

// Copies statement n (Number, Name, Description, parameter block; not ListMark) to the end of the
// buffer. False when n is not below StatementCount (the caller shows T66) or the buffer is full.
bool CopyStatementToBuffer(CopyBuffer &buffer, const sActionInfo &doc, uint32_t n);

// Rows of the list: selected[i] is row i's selection. The results list the rows whose copy failed,
// in row order; the caller shows T66 once for each.

// Copy: with statements, empties the buffer and copies the selected rows. Does not mark Modified.
// The caller only calls it when the list has a selected row.
std::vector<uint32_t> CopyStatements(CopyBuffer &buffer, const sActionInfo &doc,
                                     const std::vector<bool> &selected);

// Delete: marks Modified; with statements, keeps the rows not selected (order and numbers kept). The
// copy buffer is not touched, so copy, delete and paste move statements. The caller then rebuilds the
// list.
std::vector<uint32_t> DeleteStatements(sActionInfo &doc, const std::vector<bool> &selected);

enum class ListOpResult {
    Done,        // document changed and marked modified: rebuild the list
    NothingDone, // marked modified, buffer empty: no rebuild (paste inserting only)
    Full,        // refused for the capacity: nothing changed, tell the user
};

// Insert: an empty statement numbered curSt at position curSt, the rest moved up one place.
ListOpResult InsertEmptyStatement(sActionInfo &doc, uint32_t curSt);
// Paste inserting: the buffer's statements before position curSt; the buffer is emptied. Refused
// whole when the document could not hold them all (the buffer is then kept).
ListOpResult PasteInsert(CopyBuffer &buffer, sActionInfo &doc, uint32_t curSt);
// Paste overwriting: the buffer's statements over positions curSt on; the list grows where they reach
// past its end, and the buffer is emptied. Refused whole when they would reach past the last slot (the
// buffer is then kept). Done also with an empty buffer.
ListOpResult PasteOverwrite(CopyBuffer &buffer, sActionInfo &doc, uint32_t curSt);

} // namespace kv
