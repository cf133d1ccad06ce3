/*
 * Implements the list commands on a document's statement array, whose slots run to Capacity()
 * while StatementCount says how many are in use. Copy fills a CopyBuffer with copies whose
 * ListMark is cleared, and the pastes put them into the document and empty the buffer. Delete
 * compacts the document without touching the buffer, so copy, delete and paste together move
 * statements. Each command that changes the document sets Modified.
 */
#include "copybuffer.h"

#include <algorithm>

namespace kv {

CopyBuffer &ProgramCopyBuffer() {
    // Built on the first call and shared by every caller for the rest of the program's run.
    static CopyBuffer buffer;
    return buffer;
}

namespace {

sStatement copyOf(const sStatement &st) {
    sStatement c = st;
    // The list mark belongs to the source row's display, not to the copy.
    c.ListMark = 0;
    return c;
}

} // namespace

bool CopyStatementToBuffer(CopyBuffer &buffer, const sActionInfo &doc, uint32_t n) {
    // Also checked against the slot count, so a StatementCount larger than the array cannot index
    // past it.
    if (n >= doc.StatementCount || n >= doc.Capacity())
        return false;
    if (buffer.StBufferCount >= buffer.StBuffer.size())
        return false;
    buffer.StBuffer[buffer.StBufferCount] = copyOf(doc.Statements[n]);
    ++buffer.StBufferCount;
    return true;
}

std::vector<uint32_t> CopyStatements(CopyBuffer &buffer, const sActionInfo &doc,
                                     const std::vector<bool> &selected) {
    std::vector<uint32_t> failed;
    if (doc.StatementCount == 0)
        return failed;
    // The buffer is emptied only when there are statements: copying from an empty document leaves
    // the previous buffer ready to paste.
    buffer.StBufferCount = 0;
    for (uint32_t i = 0; i < selected.size(); ++i)
        if (selected[i] && !CopyStatementToBuffer(buffer, doc, i))
            failed.push_back(i);
    return failed;
}

std::vector<uint32_t> DeleteStatements(sActionInfo &doc, const std::vector<bool> &selected) {
    std::vector<uint32_t> failed;
    // Marked before the empty check, so deleting from an empty document still counts as a change.
    doc.Modified = true;
    if (doc.StatementCount == 0)
        return failed;
    // Compacted in place: the copy buffer may hold statements the user is moving.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < selected.size(); ++i) {
        if (selected[i])
            continue;
        // Unselected rows past the statements are reported as failures and take no slot.
        if (i >= doc.StatementCount || i >= doc.Capacity()) {
            failed.push_back(i);
            continue;
        }
        if (kept != i)
            doc.Statements[kept] = std::move(doc.Statements[i]);
        ++kept;
    }
    doc.StatementCount = kept;
    return failed;
}

ListOpResult InsertEmptyStatement(sActionInfo &doc, uint32_t curSt) {
    const size_t cap = doc.Capacity();
    if (doc.StatementCount >= cap || curSt >= cap)
        return ListOpResult::Full;
    doc.Modified = true;
    auto &s = doc.Statements;
    // Example: with a count of 3 and curSt 1, statements 1 and 2 move to slots 2 and 3, slot 1
    // becomes an empty statement numbered 1, and the count becomes 4.
    if (curSt < doc.StatementCount)
        std::move_backward(s.begin() + curSt, s.begin() + doc.StatementCount,
                           s.begin() + doc.StatementCount + 1);
    s[curSt] = sStatement{};
    s[curSt].Number = curSt;
    ++doc.StatementCount;
    return ListOpResult::Done;
}

ListOpResult PasteInsert(CopyBuffer &buffer, sActionInfo &doc, uint32_t curSt) {
    const uint64_t n = buffer.StBufferCount;
    if (n == 0) {
        doc.Modified = true;
        return ListOpResult::NothingDone;
    }
    const uint64_t cap = doc.Capacity();
    // Counts are held in 64 bits so that curSt + n cannot wrap. With capacity 1000, 998 statements
    // and 3 in the buffer, the paste is refused and the buffer is kept.
    if (doc.StatementCount + n > cap || curSt + n > cap)
        return ListOpResult::Full;
    doc.Modified = true;
    auto &s = doc.Statements;
    if (curSt < doc.StatementCount)
        std::move_backward(s.begin() + curSt, s.begin() + doc.StatementCount,
                           s.begin() + static_cast<ptrdiff_t>(doc.StatementCount + n));
    std::copy_n(buffer.StBuffer.begin(), n, s.begin() + curSt);
    doc.StatementCount += static_cast<uint32_t>(n);
    buffer.StBufferCount = 0;
    return ListOpResult::Done;
}

ListOpResult PasteOverwrite(CopyBuffer &buffer, sActionInfo &doc, uint32_t curSt) {
    const uint64_t n = buffer.StBufferCount;
    // Example: with a count of 5, curSt 4 and 3 in the buffer, slots 4 to 6 are overwritten; end 7
    // exceeds 5, so the count becomes 7.
    const uint64_t end = uint64_t{curSt} + n;
    if (end > doc.Capacity())
        return ListOpResult::Full;
    doc.Modified = true;
    std::copy_n(buffer.StBuffer.begin(), n, doc.Statements.begin() + curSt);
    // Copies that land past the last statement lengthen the list.
    if (n > 0 && end > doc.StatementCount)
        doc.StatementCount = static_cast<uint32_t>(end);
    buffer.StBufferCount = 0;
    return ListOpResult::Done;
}

} // namespace kv
