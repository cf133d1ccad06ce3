#include "ui/typednumber.h"

#include "core/addedtexts.h"
#include "core/codepage.h"
#include "core/convert.h"
#include "ui/dialogs.h"

namespace kv {

std::optional<int32_t> typedInteger(Dialogs &dialogs, const QString &typed) {
    // A text that code page 949 cannot hold holds no digits of its own there either.
    const std::optional<std::string> bytes = tryToCp949(typed);
    std::optional<int32_t> value = bytes ? tryStrToInt(*bytes) : std::nullopt;
    if (!value)
        dialogs.showMessage(NotANumberQ(typed));
    return value;
}

} // namespace kv
