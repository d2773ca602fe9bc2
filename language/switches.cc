// The checker's switches, read from comments and applied to findings.
#include "language/switches.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "language/byte_source.h"
#include "language/token_reader.h"

namespace {

// Turns comments addressed to the checker into a Switches record and then filters findings by it.
// SwitchesOfText hands each comment of a text to ReadSwitches, which only appends, so one record
// can gather many comments. ApplySwitches joins that record with the command line's settings,
// erases the findings they cover and reports switches left unused. It needs the complete findings,
// since a switch counts as used only when a finding meets it in that call.
constexpr std::string_view kPrefix = "VELDOR-check:";

// Whether `c` separates the words of a comment.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The items of the comma-separated `list`, empty ones left out.
std::vector<std::string> Items(std::string_view list) {
  std::vector<std::string> items;
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    // Without a comma the count is npos, which takes the rest of the list; "A,,B" gives A and B.
    std::string_view item = list.substr(0, comma);
    if (!item.empty())
      items.emplace_back(item);
    if (comma == std::string_view::npos)
      break;
    list.remove_prefix(comma + 1);
  }
  return items;
}

// Whether `kind` may be switched off: every warning, no error.
bool Switchable(FindingKind kind) {
  return InfoOf(kind).severity == Severity::kWarning;
}

}  // namespace

Switches SwitchesOfText(std::string_view text) {
  Switches switches;
  MemorySource source(text);
  ReaderOptions options;
  options.keep_positions = true;
  options.deliver_comments = true;
  options.comment_text = true;
  TokenReader reader(&source, options);
  while (reader.Next()) {
    if (reader.IsComment())
      ReadSwitches(reader.comment_text(), reader.start(), reader.end_offset(),
                   &switches);
  }
  return switches;
}

const Declared* DeclarationOf(const Switches& switches,
                              const std::string& name) {
  for (const Declared& d : switches.externs) {
    if (d.name == name)
      return &d;
  }
  return nullptr;
}

bool KindNamed(std::string_view name, FindingKind* kind) {
  for (const FindingKindInfo& info : kFindingKinds) {
    if (name == info.name) {
      *kind = info.kind;
      return true;
    }
  }
  return false;
}

void ReadSwitches(std::string_view text, Position at, std::uint64_t end,
                  Switches* switches) {
  // "@", whitespace, then the prefix.
  if (text.empty() || text[0] != '@')
    return;
  std::size_t i = 1;
  while (i < text.size() && IsSpace(text[i]))
    ++i;
  if (text.substr(i, kPrefix.size()) != kPrefix)
    return;
  i += kPrefix.size();
  while (i < text.size()) {
    while (i < text.size() && IsSpace(text[i]))
      ++i;
    std::size_t start = i;
    while (i < text.size() && !IsSpace(text[i]))
      ++i;
    std::string_view word = text.substr(start, i - start);
    // The word is empty when only whitespace was left. Only a bare -- stops the reading: --x is
    // recorded as an unknown word.
    if (word.empty() || word == "--")
      return;
    // For extern=A,B the key is extern and the list A,B. Without an equals sign the key is the
    // whole word, so a bare disable falls to the last branch, while disable= with nothing behind
    // it records nothing.
    std::size_t equals = word.find('=');
    std::string_view key = word.substr(0, equals);
    std::string_view list =
        equals == std::string_view::npos ? "" : word.substr(equals + 1);
    if (key == "extern" && equals != std::string_view::npos) {
      for (std::string& name : Items(list))
        switches->externs.push_back({std::move(name), at, end});
    } else if ((key == "disable" || key == "disable-file") &&
               equals != std::string_view::npos) {
      for (std::string& kind : Items(list))
        switches->disables.push_back(
            {at, end, std::move(kind), key == "disable-file", true});
    } else {
      switches->disables.push_back({at, end, std::string(word), false, false});
    }
  }
}

void ApplySwitches(const Switches& switches, const CheckSettings& settings,
                   Findings* findings) {
  std::unordered_set<std::string> externs(settings.externs.begin(),
                                          settings.externs.end());
  for (const Declared& d : switches.externs)
    externs.insert(d.name);
  // Each switch of a known, switchable kind, by the line it holds for (0
  // for the whole file); the others switch nothing off.
  const std::vector<Switch>& all = switches.disables;
  std::vector<bool> used(all.size(), false);
  // The filler kind is never consulted: by_line holds only indices whose kind KindNamed has
  // written.
  std::vector<FindingKind> kinds(all.size(), FindingKind::kUndefinedLabel);
  std::unordered_multimap<std::uint64_t, std::size_t> by_line;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].known && KindNamed(all[i].kind, &kinds[i]) &&
        Switchable(kinds[i]))
      by_line.emplace(all[i].whole_file ? 0 : all[i].at.line + 1, i);
  }
  auto disabled = [&](FindingKind kind) {
    return std::find(settings.disabled.begin(), settings.disabled.end(),
                     kind) != settings.disabled.end();
  };
  // Whether a comment switches `kind` off on `line`; marks each switch
  // that does so.
  auto switched_off = [&](FindingKind kind, std::uint64_t line) {
    bool off = false;
    // Both keys are searched to the end, so a disable-file and a disable that cover the same
    // finding are both marked used.
    for (std::uint64_t l : {std::uint64_t{0}, line}) {
      auto [first, last] = by_line.equal_range(l);
      for (auto it = first; it != last; ++it) {
        if (kinds[it->second] == kind) {
          used[it->second] = true;
          off = true;
        }
      }
    }
    return off;
  };
  auto kept = [&](const Finding& f) {
    // Tested first, so a jump to a declared name marks no switch: a disable=undefined-label above
    // it can still be reported unused.
    if (f.kind == FindingKind::kUndefinedLabel && externs.count(f.name) != 0)
      return false;
    if (!Switchable(f.kind))
      return true;
    // Asked before the settings, so that a comment's switch is marked used even where the command
    // line disables the kind everywhere.
    bool off = switched_off(f.kind, f.at.line);
    return !off && !disabled(f.kind);
  };
  // The marks in used are complete only after this pass, so the search for unused switches has to
  // follow it.
  findings->erase(std::remove_if(findings->begin(), findings->end(),
                                 [&](const Finding& f) { return !kept(f); }),
                  findings->end());
  // The switches that switched nothing off: those of unused-switch last,
  // since these findings may be what they switch off.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < all.size(); ++i) {
      bool of_unused = all[i].known &&
                       all[i].kind == InfoOf(FindingKind::kUnusedSwitch).name;
      if (used[i] || of_unused != (pass == 1))
        continue;
      std::string shown =
          all[i].known ? std::string(all[i].whole_file ? "disable-file="
                                                       : "disable=") +
                             all[i].kind
                       : all[i].kind;
      Finding f = MakeFinding(FindingKind::kUnusedSwitch, all[i].at,
                              all[i].end, {Shown(shown)});
      if (pass == 1 ? !disabled(f.kind) : kept(f))
        findings->push_back(std::move(f));
    }
  }
}
