#pragma once
// A statement's ten-byte parameter block: the editor's controls to bytes and back, the item lists of
// the editor's drop-downs, the 125 text fragments and the texts of the statement list's rows.
// Texts are code page 949 bytes.
#include "core/actionfile.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr int ConditionPageCount = 6; // PageControl1: CondKind 0..5
inline constexpr int ExecutionPageCount = 5; // PageControl2: ExecKind 0..4

// The editor's controls as plain values: list indexes (-1 = nothing chosen), spin-edit values, the
// active page of each page control and whether each bound edit is shown.
struct StatementControls {
    int PageControl1 = 0; // active condition page = CondKind
    int C1P1_Cb = -1, C1P2_Edit = 0, C1P3_Edit = 0;
    int C2P1_Cb = -1, C2P2_Edit = 0, C2P3_Edit = 0;
    int C3P1_Cb = -1, C3P2_Cb = -1;
    int C4P1_Cb = -1, C4P2_Cb = -1;
    int C5P1_Cb = -1, C5P2_Edit = 0, C5P3_Edit = 0; // X
    int C5P4_Cb = -1, C5P5_Edit = 0, C5P6_Edit = 0; // Y
    int C5P7_Cb = -1, C5P8_Edit = 0, C5P9_Edit = 0; // Z

    int PageControl2 = 0; // active execution page = ExecKind
    int E1P1_Cb = -1, E2P1_Cb = -1, E3P1_Edit = 0, E4P1_Edit = 0;

    bool C1P2_Visible = true, C1P3_Visible = true;
    bool C2P2_Visible = true, C2P3_Visible = true;
    bool C5P2_Visible = true, C5P3_Visible = true;
    bool C5P5_Visible = true, C5P6_Visible = true;
    bool C5P8_Visible = true, C5P9_Visible = true;

    bool operator==(const StatementControls &) const = default;
};

// Bounds of the spin edits.
struct SpinBounds {
    int min, max;
};
inline constexpr SpinBounds DistanceBounds{0, 50}; // C1P2_Edit, C1P3_Edit
inline constexpr SpinBounds SoundBounds{0, 255};   // C2P2_Edit, C2P3_Edit
inline constexpr SpinBounds AccelBounds{-7, 7};    // C5P2_Edit .. C5P9_Edit
inline constexpr SpinBounds DelayBounds{0, 65535}; // E3P1_Edit
inline constexpr SpinBounds JumpBounds{0, 999};    // E4P1_Edit

// Bound -7..7 -> 4-bit code (two's complement); 255 for any other value.
uint8_t AccelToCode(int32_t value);
// Code -> bound: 9..15 give -7..-1; any other code unchanged.
int32_t CodeToAccel(uint8_t code);

// The parameter block (CondKind, P1..P4, ExecKind, E1, E2, Spare x2) from the active pages.
// A spin value beyond its edit's bounds is taken as the nearest bound.
std::array<uint8_t, 10> EncodeStatementParams(const StatementControls &c);
// Writes it into statement n of the document; nothing else of the statement changes.
void EncodeStatementParams(sActionInfo &doc, uint32_t n, const StatementControls &c);

// The load of a statement into the controls: the kinds' pages become active and their controls are
// set; the other pages keep what they hold. A list index without an item becomes -1, a spin value
// outside its bounds the nearest bound. A widget layer applies the result in field order (list, then
// lower edit, then upper edit) so that the editor's bound handlers see them as the load sets them.
// A CondKind above 5 / ExecKind above 4 throws ListIndexError(kind) before touching anything of that
// half; LoadStatementParams loads the condition half first and stops there on its error.
void LoadConditionParams(const sStatement &st, StatementControls &c);
void LoadExecutionParams(const sStatement &st, StatementControls &c);
void LoadStatementParams(const sStatement &st, StatementControls &c);

// Which bound edits a list's index shows; false in `known` leaves both as they are.
struct BoundVisibility {
    bool known, lower, upper;
};
BoundVisibility ComparisonBoundVisibility(int index); // C1P1_Cb, C2P1_Cb
BoundVisibility AxisBoundVisibility(int index);       // C5P1_Cb, C5P4_Cb, C5P7_Cb

// Item lists of the drop-downs, code page 949 bytes, in index order.
const std::vector<std::string> &DistanceCompareItems(); // C1P1_Cb, 4 items
const std::vector<std::string> &SoundCompareItems();    // C2P1_Cb, 4 items
const std::vector<std::string> &TouchInputItems();      // C3P1_Cb, 6 items
const std::vector<std::string> &OnOffItems();           // C3P2_Cb, C4P2_Cb
const std::vector<std::string> &RemoteKeyItems();       // C4P1_Cb, the 63 RemoteKeyNames
const std::vector<std::string> &AxisItems(char axis);   // 'X' C5P1_Cb, 'Y' C5P4_Cb, 'Z' C5P7_Cb; 4 items
const std::vector<std::string> &MotionItems();          // E1P1_Cb, 56 items
const std::vector<std::string> &SoundItems();           // E2P1_Cb, 25 items

// Fragments of the statement texts.
inline constexpr int StatementTextCount = 125;
using StatementFragments = std::array<std::string, StatementTextCount>;
// Language-file key (section "STATEMENT") of fragment i; empty for 0 and outside 1..124.
std::string_view StatementFragmentKey(int i);
// The built-in fragments 0..124.
const StatementFragments &BuiltInStatementTexts();
// Built-in ST2 ("만약") and ST5 ("이고").
const std::string &BuiltInST2();
const std::string &BuiltInST5();

// The words the texts are composed from: the fragments and the connecting words ST2 and ST5.
struct StatementWords {
    const StatementFragments &S;
    std::string_view ST2;
    std::string_view ST5;
};

std::string ComposeConditionText(const sStatement &st, const StatementWords &words);
std::string ComposeExecutionText(const sStatement &st, const StatementWords &words);

// A name or description as the view shows it: "(null)" shows empty.
std::string ShownStatementText(const std::string &text);

// The five cells of row `position` of the statement list: position, name, condition, execution,
// description.
std::array<std::string, 5> StatementRowTexts(uint32_t position, const sStatement &st,
                                             const StatementWords &words);

} // namespace kv
