/*
 * KvdeskTexts keeps every text as code page 949 bytes in a map whose std::less<> comparator lets
 * get look keys up by string_view without building a string. Either setBuiltIn or loadFile fills
 * the map. setBuiltIn copies a table built once from the Korean entries and the platform
 * completions. loadFile rebuilds the map from the language file, key by key, in the order of
 * keys(). get returns a stored reference or a shared empty string, and q and readFailure are built
 * on it.
 */
#include "langtexts.h"

#include "core/addedtexts.h"
#include "core/codepage.h"
#include "core/convert.h"
#include "core/inifile.h"
#include "core/platform.h"

#include <utility>

namespace {

// Built-in Korean texts (UTF-8 here, converted to code page 949 once). Keys without an entry stay empty.
const std::pair<const char *, const char *> BuiltIn[] = {
    {"T1", "카베노르 도구"},
    {"T4", "포트열기"},
    {"T5", "포트닫기"},
    {"T23", "파일"},
    {"T25", "읽기"},
    {"T26", "실패입니다."},
    {"T27", "성공입니다."},
    {"T28", "없습니다"},
    {"T30", "부족합니다."},
    {"T33", "사용 가능한 COM포트가 없습니다."},
    {"T35", "컨트롤러"},
    {"T36", "응답"},
    {"T37", "메모리 공간"},
    {"T38", "모션"},
    {"T39", "액션"},
    {"T40", "개"},
    {"T41", "남은 메모리 :"},
    {"T42", "연결을 시도합니다..."},
    {"T43", "닫기를 시도합니다..."},
    {"T44", "버전 조회중..."},
    {"T45", "버전 조회"},
    {"T46", "시리얼번호 조회중..."},
    {"T47", "시리얼번호 조회"},
    {"T48", "연결되었습니다."},
    {"T67", "배치가 잘못된 vSM(QRT)가 있는지 확인"},
    {"T82", "응답없는 vSM(QRT)가 "},
    {"T83", "개 있습니다."},
    {"T84", "vSM(QRT)의 케이블이 빠지지 않았는지 점검하세요."},
    {"T85", "모든 vSM(QRT) 인식에 성공하였습니다."},
    {"T86", "로봇의 자세를 왼쪽 그림과 비슷하게 잡은다음 조립 점검을 해보세요."},
    {"T87", "테스트가 완료되었습니다."},
    {"T88", " ]가 응답이 없습니다"},
    {"T90", "움직이고 있는 관절의 ID가"},
    {"T91", " 맞는지 확인하세요."},
    {"T92", "ID가 맞으면 STEP2 버튼을 누르시고, ID가 맞지 않으면 위치에 맞게 다시 조립하세요."},
    {"T93", " ] 위치값 = "},
    {"T97", "vSM(QRT)의 연결 상태 확인"},
    {"T98", "vSM(QRT) 통신 확인중..."},
    {"T101", "다음 ID 테스트 하기(현재 ID ["},
    {"T102", " ])"},
    {"T104", "에러 내용 :"},
    {"T105", "조치 방법 :"},
    {"T106", "vSM(QRT) ID 변경 완료"},
    {"T156", "PC 케이블로 시리얼 포트와 카베노르를 연결하시고, 알맞은 포트를 선택하신 다음 '포트열기' 또는 "
             "'포트검색'을 누르세요."},
    // No platform name uses these two; the rest of T200..T211 come with the platform completions.
    {"T203", "4장"},
    {"T207", "8장"},
    {"EC255", "에러 없음"},
    {"EC1", "S-EEPROM 쓰기 실패"},
    {"EC1S", "전원 스위치를 껐다가 켠 다음 다시 시도해 보세요"},
    {"EC2", "체크섬 맞지 않음"},
    {"EC2S", "전송할 데이터에 이상이 있는지 확인해 보세요. 또는 PC 케이블에 이상이 있는지 확인해 보세요"},
    {"EC3", "모션 개수 초과 다운로드 시도"},
    {"EC4", "액션 개수 초과 다운로드 시도"},
    {"EC5", "플랫폼에 맞지 않는 모션 플레이 시도"},
    {"EC5S", "현재 플랫폼에 맞는 모션 파일인지 확인해 보세요."},
    {"EC6", "프레임간격 20msec 미달"},
    {"EC6S", "씬의 실행시간에 비해 프레임 개수가 많습니다. 모션파일을 점검해 보세요"},
    {"EC7", "영점 설정값 범위 초과"},
    {"EC7S", "영점값 범위를 넘었습니다. 영점을 기본값으로 바꾼 다음 다시 시도해 보세요"},
    {"EC8", "영점값 오류"},
    {"EC8S", "영점값 범위를 넘었습니다. 영점을 기본값으로 바꾼 다음 다시 시도해 보세요"},
    {"EC9", "vSM(QRT) 개수 초과"},
    {"EC10", "위치 제어 실패"},
    {"EC10S", "목표 위치까지 움직이는데 실패한 vSM(QRT)가 있습니다. 조립 상태나 vSM(QRT) 모듈에 이상이 "
              "있는지 점검해 보세요."},
    {"EC11", "통신 실패"},
    {"EC11S", "통신이 안되는 vSM(QRT)가 있습니다. 케이블이나 vSM(QRT) 모듈에 이상이 있는지 점검해 보세요."},
    {"EC12", "충전중 아답터 제거"},
    {"EC12S", "충전중에 아답터가 제거되었습니다. 아답터의 LED가 꺼져있으면 전원 케이블을 확인해 보세요. "
              "아답터 플러그가 잘 꽂혀 있는지 확인해 보세요."},
};

// Keys of the language file with a default other than the empty text.
const std::pair<const char *, const char *> FileDefaults[] = {
    {"T60", "Remocon"},
    {"T61", "Download Tool"},
    {"T62", "Diagnostic Tool"},
    {"T63", "Zeropoint Tool"},
    {"T64", "Tessaline"},
    {"T65", "Velmora"},
    {"T66", "Check vSM Connections"},
    {"T67", "Scan and Check vSM(QRT) ID"},
    {"T68", "STOP"},
    {"T95", "ClosePort"},
    {"T152", "Sequence of diagnostic"},
};

// The defaults used by setBuiltIn, and by loadFile when the CONFIG section lacks an entry.
const char *const DefaultFont = "Arial";
constexpr uint8_t DefaultCharset = 1;
constexpr int32_t DefaultFontSize = 8;

// Adds prefix plus n for every n from from to to, both included: addRange(k, "T", 1, 54) adds T1
// to T54, 54 keys, and from greater than to adds none.
void addRange(std::vector<std::string> &keys, const char *prefix, int from, int to) {
    for (int n = from; n <= to; ++n)
        keys.push_back(prefix + std::to_string(n));
}

} // namespace

const std::string &KvdeskTexts::get(std::string_view key) const {
    // A static empty string, so the reference returned for a missing key stays valid. References
    // to stored texts last only until setBuiltIn or loadFile replaces the map.
    static const std::string empty;
    auto it = text.find(key);
    return it == text.end() ? empty : it->second;
}

QString KvdeskTexts::q(std::string_view key) const {
    return kv::fromCp949(get(key));
}

// A missing key still leaves its blank; with all three empty the result is two blanks.
std::string KvdeskTexts::readFailure() const {
    return get("T23") + " " + get("T25") + " " + get("T26");
}

const std::vector<std::string> &KvdeskTexts::keys() {
    // Built once, on the first call: 54 + 73 + 1 + 28 + 25 numbered T keys and 22 error keys, 203
    // in all.
    static const std::vector<std::string> all = [] {
        std::vector<std::string> k;
        addRange(k, "T", 1, 54);
        addRange(k, "T", 60, 132);
        k.push_back("T152");
        addRange(k, "T", 156, 183);
        addRange(k, "T", 200, 224);
        for (const char *ec :
             {"EC255", "EC1",  "EC1S", "EC2",  "EC2S", "EC3",  "EC4",   "EC5",  "EC5S",  "EC6",  "EC6S",
              "EC7",   "EC7S", "EC8",  "EC8S", "EC9",  "EC10", "EC10S", "EC11", "EC11S", "EC12", "EC12S"})
            k.push_back(ec);
        return k;
    }();
    return all;
}

void KvdeskTexts::setBuiltIn() {
    // Built on the first call only, and copied into text on every call. Completions are assigned
    // after the Korean entries, so a key in both takes the completion's bytes. Those bytes are
    // stored as given, while BuiltIn entries are converted from UTF-8.
    static const std::map<std::string, std::string, std::less<>> table = [] {
        std::map<std::string, std::string, std::less<>> t;
        for (const auto &[key, utf8] : BuiltIn)
            t[key] = kv::cp949FromUtf8(utf8);
        for (auto &[key, bytes] : kv::PlatformBuiltInCompletions(kv::PlatformProgram::Kvdesk))
            t[key] = bytes;
        return t;
    }();
    LangLoaded = false;
    kv::UseBuiltInMsgTexts();
    LangFontName = DefaultFont;
    LangCharset = DefaultCharset;
    LangFontSize = DefaultFontSize;
    text = table;
}

void KvdeskTexts::loadFile(const kv::IniFile &ini) {
    LangLoaded = true;
    kv::ReadMsgTexts(ini);
    LangFontName = ini.readString("CONFIG", "FONT", DefaultFont);
    // A value that is not a whole number keeps the default.
    LangCharset =
        static_cast<uint8_t>(kv::strToIntDef(ini.readString("CONFIG", "CHSET", "1"), DefaultCharset));
    // Zero or a negative size is stored as read; ApplyLangFonts then leaves control sizes
    // unchanged.
    LangFontSize = kv::strToIntDef(ini.readString("CONFIG", "FSIZE", "8"), DefaultFontSize);
    // Rebuilt on every load. Keys not listed in FileDefaults default to the empty text.
    std::map<std::string, std::string, std::less<>> defaults;
    for (const auto &[key, value] : FileDefaults)
        defaults[key] = value;
    // Cleared first, so no built-in text survives a load. Only keys listed in keys() are read. A
    // key the file lacks gets its FileDefaults text or the empty text; T67, for example, becomes
    // the English default rather than the built-in Korean.
    text.clear();
    for (const std::string &key : keys()) {
        auto d = defaults.find(key);
        text[key] = ini.readString("TEXT", key, d == defaults.end() ? std::string() : d->second);
    }
}
