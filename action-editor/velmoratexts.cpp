/*
 * Fills VelmoraTexts from one of two sources: setBuiltIn copies a map built on its first call from
 * built-in Korean strings converted to code page 949, while loadFile empties everything and reads
 * keys section by section from a language INI. Both end by appending the version to T1. Afterwards
 * get and q are the lookups, and both return empty for a key that is not present.
 */
#include "velmoratexts.h"

#include "core/addedtexts.h"
#include "core/codepage.h"
#include "core/convert.h"
#include "core/inifile.h"
#include "core/platform.h"
#include "core/statementcode.h"

#include <utility>

namespace {

// Built-in Korean texts (UTF-8 here, converted to code page 949 once). Texts that only a language file
// shows take the captions of the layout.
const std::pair<const char *, const char *> BuiltIn[] = {
    {"TUTORIAL", "Velmora 사용설명서.pdf"},
    {"T1", "벨모라"}, // the version is appended
    {"T4", "포트열기"},
    {"T5", "포트닫기"},
    {"T44", "실행 없음"},
    {"T46", "모션 실행"},
    {"T48", "소리 출력"},
    {"T49", "대기 시간"},
    {"T51", "인덱스"},
    {"T53", "새 액션"},
    {"T54", "액션파일 생성에 실패했습니다"},
    {"T55", "액션 설정"},
    {"T56", "설정 에러"},
    {"T57", "사용할 수 있는 COM 포트가 없습니다"},
    {"T58", "':' 문자는 사용할 수 없습니다"},
    {"T59", "COM 포트를 여세요"},
    {"T60", "메모리 공간이 부족합니다"},
    {"T61", "응답이 없습니다"},
    {"T62", "시간 초과"},
    {"T63", "다운로드 실패입니다"},
    {"T64", "다운로드 성공. \r 남은 메모리 :"},
    {"T66", "문 선택 오류. \n 문 복사에 실패했습니다"},
    {"T67", "액션 이름"},
    {"T68", "파일 이름"},
    {"T69", "로봇 플랫폼"},
    {"T70", "만든 이"},
    {"T71", "이메일/연락처"},
    {"T72", "설명"},
    {"T73", "열기"},
    {"T77", "카베노르 홈페이지"},
    {"T78", "https://community.kavenor.example/"},
    {"T79", "설명서"},
    {"T80", "바로 가기"},
    {"T81", "MZ 홈페이지"},
    {"T82", "https://mz.kavenor.example/"},
};

// A T1 of "X" becomes "X v1.66".
std::string withVersion(const std::string &t1) {
    return t1 + " v" + VelmoraTexts::Version;
}

} // namespace

const std::string &VelmoraTexts::get(std::string_view key) const {
    // A missing key yields a reference to this function-static string, so the returned reference
    // never dangles.
    static const std::string empty;
    auto it = text.find(key);
    return it == text.end() ? empty : it->second;
}

QString VelmoraTexts::q(std::string_view key) const {
    return kv::fromCp949(get(key));
}

void VelmoraTexts::setBuiltIn() {
    // Built by the lambda once per run; each later call only copies it. Order matters: keys are
    // first created empty, then the chapter texts, then platform completions, then BuiltIn, so
    // later steps override earlier ones.
    static const std::map<std::string, std::string, std::less<>> table = [] {
        std::map<std::string, std::string, std::less<>> t;
        // Keys the step sets; those without a text of their own are set empty.
        t["TUTORIAL"];
        for (const char *k : {"T1", "T4", "T5", "T44", "T46", "T48", "T49", "T51"})
            t[k];
        for (int n = 53; n <= 110; ++n)
            t["T" + std::to_string(n)];
        for (int n = 1; n <= 6; ++n)
            t["ST" + std::to_string(n)];
        for (int n = 1; n <= 12; ++n)
            t["T" + std::to_string(82 + n)] = std::to_string(n) + kv::cp949FromUtf8("장");
        // Chapter texts of the platform names: T86 and T90 complete no name but read alike.
        for (auto &[key, bytes] : kv::PlatformBuiltInCompletions(kv::PlatformProgram::Velmora))
            t[key] = bytes;
        for (const auto &[key, utf8] : BuiltIn)
            t[key] = kv::cp949FromUtf8(utf8);
        // Runs after BuiltIn so the version follows the built-in name rather than an empty text.
        t["T1"] = withVersion(t["T1"]);
        t["ST2"] = kv::BuiltInST2();
        t["ST5"] = kv::BuiltInST5();
        return t;
    }();
    // The whole map is replaced, so no key from an earlier loadFile survives.
    text = table;
    StatementText = kv::BuiltInStatementTexts();
    kv::UseBuiltInMsgTexts();
}

void VelmoraTexts::loadFile(const kv::IniFile &ini) {
    // The added messages first: a bad number below must not leave them unread.
    kv::ReadMsgTexts(ini);
    // The clear comes before any read that can throw, so a failure leaves only what was read up to
    // that point.
    text.clear();
    StatementText.fill({});
    LangFontName = ini.readString("CONFIG", "FONT", "Arial");
    LangCharset = static_cast<uint8_t>(kv::strToInt(ini.readString("CONFIG", "CHSET", "1")));
    LangFontSize = kv::strToInt(ini.readString("CONFIG", "FSIZE", "8"));
    text["TUTORIAL"] = ini.readString("CONFIG", "TUTORIAL", "");
    for (int n = 1; n <= 110; ++n) {
        const std::string key = "T" + std::to_string(n);
        text[key] = ini.readString("TEXT", key, "");
    }
    for (int n = 1; n <= 6; ++n) {
        const std::string key = "ST" + std::to_string(n);
        text[key] = ini.readString("RESERVED", key, "");
    }
    // Starts at 1, so fragment 0 stays empty from the fill above.
    for (int i = 1; i < kv::StatementTextCount; ++i)
        StatementText[static_cast<size_t>(i)] =
            ini.readString("STATEMENT", std::string(kv::StatementFragmentKey(i)), "");
    // An empty or missing T1 still becomes " v1.66".
    text["T1"] = withVersion(text["T1"]);
}
