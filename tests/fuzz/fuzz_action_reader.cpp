// The action file reader on arbitrary bytes: no read past the record, no count above it, and what
// was read writes back to a file that reads again to the same numbers.
#include "core/actionfile.h"
#include "core/errors.h"
#include "core/images.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct Counter : kv::ActionReadObserver {
    size_t calls = 0;
    void PlatformRead(uint8_t) override { ++calls; }
    void CondKindRead(uint8_t) override { ++calls; }
    void ExecKindRead(uint8_t) override { ++calls; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Small capacities reach the limit with small inputs; the real ones are 1000 and 2000.
    if (size == 0)
        return 0;
    static const size_t capacities[] = {0, 1, 3, kv::VelmoraStatementCapacity, kv::ToolStatementCapacity};
    const size_t capacity = capacities[data[0] % 5];
    const std::string_view content(reinterpret_cast<const char *>(data) + 1, size - 1);

    kv::sActionInfo a(capacity);
    Counter counter;
    bool ok = false;
    try {
        ok = kv::ReadActionData(content, a, &counter).ok();
    } catch (const kv::KvError &) {
    }
    if (a.StatementCount > a.Capacity() || a.Statements.size() != capacity)
        std::abort();
    if (!ok)
        return 0;
    if (counter.calls != 1 + 2 * size_t(a.StatementCount))
        std::abort();
    if (kv::ActionImage(a).size() != 14 + 7 + 12 * size_t(a.StatementCount) + 1)
        std::abort();

    kv::sActionInfo b(capacity);
    if (!kv::ReadActionData(kv::ActionFileText(a), b).ok())
        std::abort();
    if (b.LeadCode != a.LeadCode || b.LeadNumber != a.LeadNumber || b.Platform != a.Platform ||
        b.StatementCount != a.StatementCount)
        std::abort();
    for (size_t i = 0; i < a.StatementCount; ++i)
        if (b.Statements[i].ParamBlock() != a.Statements[i].ParamBlock() ||
            b.Statements[i].Number != a.Statements[i].Number)
            std::abort();
    return 0;
}
