// The mistakes in a program that the calculator would hide: every kind
// in one table (its name, its severity, its text, what it means), from
// which the checker's report, the web page and the editors' diagnostics
// are all made, and against which the README and the manual page are
// tested.
#ifndef VELDOR_LANGUAGE_FINDING_H_
#define VELDOR_LANGUAGE_FINDING_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "language/token_reader.h"

enum class FindingKind {
  kUndefinedLabel,
  kDuplicateLabel,
  kLabelIsMain,
  kNotTopLevel,
  kExtraClose,
  kUnclosed,
  kUnclosedString,
  kPrematureEnd,
  kAfterCtrlZ,
  kByteOrderMark,
  kNoBreakSpace,
  kPastedGlyph,
  kJoinedByCr,
  kUnusedSwitch,
  kSegmentClash,
};

// A warning: the program converts, but does not do what it says. An
// error: the conversion fails.
enum class Severity { kWarning, kError };

// A kind as the table gives it. In `text`, each "{}" stands for one of
// the finding's details, in order: a name as Shown gives it, a line, a
// count.
struct FindingKindInfo {
  FindingKind kind;
  const char* name;
  Severity severity;
  const char* text;
  // What the kind means, in a line a new user can follow: the web page
  // shows it beside the finding.
  const char* meaning;
};

inline constexpr FindingKindInfo kFindingKinds[] = {
    {FindingKind::kUndefinedLabel, "undefined-label", Severity::kWarning,
     "no label {} in this file: on the calculator the jump evaluates that "
     "name and goes on, which only works if another program stores it; "
     "define the label or correct the name",
     "A GOTOGL names a label that no GLABEL in this file defines: on the "
     "calculator the jump evaluates that name and goes on."},
    {FindingKind::kDuplicateLabel, "duplicate-label", Severity::kWarning,
     "label {} is defined again (first at line {}): on the calculator this "
     "segment replaces the first one; give one of them another name",
     "Two GLABELs have one name: on the calculator the later segment "
     "replaces the earlier one."},
    {FindingKind::kLabelIsMain, "label-is-main", Severity::kWarning,
     "label {} has the main function name: its segment replaces the first "
     "segment, stored under the same name; rename the label",
     "A label has the main function's name: its segment replaces the "
     "first segment."},
    {FindingKind::kNotTopLevel, "not-top-level", Severity::kWarning,
     "label {} is not at the program's top level (nesting count {}, not "
     "1): its segment break cuts through the program around it, and VELDOR "
     "warns; define labels right inside the outer \\<<",
     "A GLABEL inside a nested \\<< \\>>: its segment break cuts the "
     "program around it, and VELDOR warns of it too."},
    {FindingKind::kExtraClose, "extra-close", Severity::kWarning,
     "\\>> closes a program that was never opened: the output is no longer "
     "one program; remove it or add the missing \\<<",
     "A \\>> that closes nothing: the output is no longer one program."},
    {FindingKind::kUnclosed, "unclosed", Severity::kWarning,
     "{} never closed, the first of them here: the output will not load as "
     "one program; add the missing \\>>",
     "A \\<< that is never closed: the output will not load as one "
     "program."},
    {FindingKind::kUnclosedString, "unclosed-string", Severity::kWarning,
     "this string is never closed: everything behind its \" became one "
     "token, to the end of the input; add the closing \"",
     "A string that is never closed: everything behind its \" is one "
     "token."},
    {FindingKind::kPrematureEnd, "premature-end", Severity::kError,
     "{} has no name behind it: VELDOR stops here with status 4 and the "
     "output is left without its end; add the label name",
     "A GLABEL or GOTOGL at the very end with no name behind it: VELDOR "
     "stops with status 4."},
    {FindingKind::kAfterCtrlZ, "after-ctrl-z", Severity::kWarning,
     "a Ctrl-Z ends the input here, and the bytes behind it are never read; "
     "remove it if the program goes on",
     "A Ctrl-Z ends the input: nothing behind it is read."},
    {FindingKind::kByteOrderMark, "byte-order-mark", Severity::kWarning,
     "the program begins with a byte-order mark (EF BB BF): it stays in the "
     "first token, so that a \\<< or an @ there is not read as one; save the "
     "file without it",
     "The file begins with a byte-order mark, which sticks to the first "
     "token."},
    {FindingKind::kNoBreakSpace, "no-break-space", Severity::kWarning,
     "{} holds a no-break space (U+00A0, bytes C2 A0), which separates "
     "nothing: the words around it are one token, so that a keyword behind "
     "it is not read as one, and a keyword before it takes the next token "
     "as its name; replace it with a space",
     "A no-break space (U+00A0, as web pages give them) separates "
     "nothing: the words around it are one token, so a GLABEL or GOTOGL "
     "there is no keyword."},
    {FindingKind::kPastedGlyph, "pasted-glyph", Severity::kWarning,
     "{} holds a display glyph written in UTF-8 (U+00AB, U+00BB or U+2192: "
     "the guillemets or the arrow), which VELDOR and the calculator read as "
     "ordinary bytes; write \\<<, \\>> or \\-> instead",
     "A \xC2\xAB, \xC2\xBB or \xE2\x86\x92 pasted from a page or a "
     "display is ordinary text to VELDOR, not \\<<, \\>> or \\->."},
    {FindingKind::kJoinedByCr, "joined-by-cr", Severity::kWarning,
     "{} is one token: a carriage return with no line feed behind it "
     "stands between its words, and the calculator drops it, so that "
     "they are read as one word; end the line there with a line feed",
     "A carriage return with no line feed behind it stands between two "
     "words: the calculator drops it, so the two words are one token."},
    {FindingKind::kUnusedSwitch, "unused-switch", Severity::kWarning,
     "the switch {} switches nothing off: no finding of that kind stands "
     "where it holds, or the kind is unknown or an error, which cannot be "
     "switched off; remove it or correct the kind",
     "A \"@ VELDOR-check: disable=\" comment switches nothing off: no "
     "such finding stands where it holds, or the kind is unknown."},
    {FindingKind::kSegmentClash, "segment-clash", Severity::kWarning,
     "segment {} is stored by {} too (line {}): on the calculator the "
     "program loaded later replaces it; rename one of them",
     "Two programs checked together store a segment under one name: "
     "loading both replaces one of them."},
};

// The table's row for `kind`.
const FindingKindInfo& InfoOf(FindingKind kind);

struct Finding {
  FindingKind kind;
  Position at;           // the first byte of the token concerned
  std::uint64_t end = 0;  // the offset right behind its last byte
  std::string text;      // the table's text with the details filled in
  std::string name;      // an undefined label's name, which it is about
};

// The findings of one program, in the order they were made.
using Findings = std::vector<Finding>;

// A finding of `kind` on the token from `at` to `end`, its text the
// table's with `details` put in for its "{}"s.
Finding MakeFinding(FindingKind kind, Position at, std::uint64_t end,
                    std::initializer_list<std::string> details);

// `name` as findings show it: every byte outside 20-7E hex as \xHH.
std::string Shown(const std::string& name);

// `name` as an editor shows it: its characters where they are valid
// UTF-8, and as \xHH each byte that is not, and each byte of a control
// character (C0, DEL, C1), which an editor would not show.
std::string ShownText(const std::string& name);

// Sorts `findings` by position, those at one position in the order they
// were made, as a report and an editor list them.
void SortByPosition(Findings* findings);

#endif  // VELDOR_LANGUAGE_FINDING_H_
