// Definitions, references, highlights and the outline, from the program
// model.
#include "lsp/navigation.h"

#include <algorithm>

#include "language/switches.h"
#include "lsp/workspace.h"

namespace {

// The protocol's kinds of highlight and of symbol.
constexpr int kHighlightRead = 2;
constexpr int kHighlightWrite = 3;
constexpr int kSymbolFunction = 12;

// Both ends count, so a cursor just behind the last character still touches the name: a span from
// 5 to 8 is touched at 5 and at 8.
bool Touches(const Span& span, std::uint64_t offset) {
  return span.start.offset <= offset && offset <= span.end;
}

// The name under the cursor, from the request's position.
NameTarget TargetOf(const DocumentRequest& request) {
  return NameAt(request.program(),
                OffsetParam(request, request.params.at("position")));
}

// A name as the outline shows it: the empty main function name as the
// store writes it, since an outline entry needs a name.
std::string SymbolName(const std::string& name) {
  return name.empty() ? "''" : name;
}

}  // namespace

// Null when the request has no workspace programs or none of the others stores the name. A result
// that is not null therefore means that `request.together` is set, and callers use it without a
// further check.
const StoredAt* StoredByOther(const DocumentRequest& request,
                              const std::string& name) {
  if (request.together == nullptr)
    return nullptr;
  return request.together->segments->StoredElsewhere(name,
                                                     request.together->self);
}

// For a main function the place is taken from the start of its program's first segment, not from
// `stored.at`; that program must have a segment.
std::uint64_t StoredOffset(const ProgramsTogether& together,
                           const StoredAt& stored) {
  if (!stored.main_function)
    return stored.at.offset;
  const Program& program = *together.segments->programs()[stored.program].program;
  return program.segments.front().start.offset;
}

// The offsets count in the other program's text, so the mapper is built on that document and not
// taken from the request. `program` indexes `documents`, `uris` and the segments' programs()
// alike, and `request.together` must be set.
json OtherLocation(const DocumentRequest& request, std::size_t program,
                   std::uint64_t start, std::uint64_t end) {
  const Document& document = *request.together->documents[program];
  PositionMapper mapper(document.text, document.lines, request.client.encoding);
  return {{"uri", request.together->uris[program]},
          {"range", RangeJson(&mapper, start, end)}};
}

// A cursor on the keyword gives the same answer as one on the name: the span returned is the
// name's in both cases.
NameTarget NameAt(const Program& program, std::uint64_t offset) {
  // Labels are tried before jumps. Since spans include their end, a label ending where a jump
  // begins touches the same offset, and the label wins.
  for (const Label& label : program.labels) {
    if (Touches(label.name_span, offset) || Touches(label.keyword, offset))
      return {true, true, label.name, label.name_span};
  }
  for (const Jump& jump : program.jumps) {
    if (Touches(jump.name_span, offset) || Touches(jump.keyword, offset))
      return {true, false, jump.name, jump.name_span};
  }
  return {};
}

// The label kept under the name comes first, which the hover relies on when it takes front(); the
// others follow in the program's order. With labels A, B and C of one name and C kept, the result
// is C, A, B. The pointers lead into `program` and last no longer than its labels do.
std::vector<const Label*> DefinitionsOf(const Program& program,
                                        const std::string& name) {
  std::vector<const Label*> found;
  const Label* kept = KeptLabel(program, name);
  if (kept == nullptr)
    return found;
  found.push_back(kept);
  // The kept label is told apart by its address, not its name, so that further definitions of the
  // same name are still listed and the kept one is not listed twice.
  for (const Label& label : program.labels) {
    if (label.name == name && &label != kept)
      found.push_back(&label);
  }
  return found;
}

// The flag is true for a label's name and false for a jump's. The spans belong to `program`, which
// must outlive the result.
std::vector<std::pair<const Span*, bool>> PlacesOf(const Program& program,
                                                   const std::string& name,
                                                   bool with_labels) {
  std::vector<std::pair<const Span*, bool>> places;
  if (with_labels) {
    for (const Label& label : program.labels) {
      if (label.name == name)
        places.push_back({&label.name_span, true});
    }
  }
  for (const Jump* jump : JumpsTo(program, name))
    places.push_back({&jump->name_span, false});
  // Labels were gathered first and jumps after them, so sorting is what brings the two into source
  // order: a label at 40 and jumps at 10 and 70 come out as 10, 40, 70.
  std::stable_sort(places.begin(), places.end(),
                   [](const auto& a, const auto& b) {
                     return a.first->start.offset < b.first->start.offset;
                   });
  return places;
}

std::vector<const Jump*> JumpsTo(const Program& program,
                                 const std::string& name) {
  std::vector<const Jump*> found;
  for (const Jump& jump : program.jumps) {
    if (jump.name == name)
      found.push_back(&jump);
  }
  return found;
}

// The sources are tried in turn, and the first that knows the name answers: labels of this
// program, its own main function, another program of the workspace, then a declaration in the
// text. The answer is an empty array when none does.
json Definition(const DocumentRequest& request) {
  NameTarget target = TargetOf(request);
  json locations = json::array();
  if (!target.found)
    return locations;
  const Program& program = request.program();
  PositionMapper mapper = request.mapper();
  std::vector<const Label*> labels = DefinitionsOf(program, target.name);
  for (const Label* label : labels)
    locations.push_back(LocationJson(request, &mapper,
                                     label->name_span.start.offset,
                                     label->name_span.end));
  // A label with the main function's name goes before this case, as its segment replaces the first
  // one.
  if (labels.empty() && target.name == request.main_name) {
    // A jump to the main function reaches the first segment.
    const Segment& first = program.segments.front();
    // The first segment has no label whose name could be marked, so the range is empty and stands
    // at its start.
    locations.push_back(LocationJson(request, &mapper, first.start.offset,
                                     first.start.offset));
  } else if (const StoredAt* stored =
                 labels.empty() ? StoredByOther(request, target.name)
                                : nullptr) {
    // A segment another program of the workspace stores.
    std::uint64_t at = StoredOffset(*request.together, *stored);
    // A main function gets an empty range here too; for a label the range runs to the end given
    // with the stored entry.
    locations.push_back(OtherLocation(request, stored->program, at,
                                      stored->main_function ? at : stored->end));
  } else if (labels.empty()) {
    // A name declared stored by another program: its declaration.
    Switches switches = SwitchesOfText(request.document->text);
    if (const Declared* declared = DeclarationOf(switches, target.name))
      locations.push_back(LocationJson(request, &mapper, declared->at.offset,
                                       declared->end));
  }
  return locations;
}

json References(const DocumentRequest& request) {
  NameTarget target = TargetOf(request);
  json locations = json::array();
  if (!target.found)
    return locations;
  bool with_labels = true;
  auto context = request.params.find("context");
  // Labels are included unless the client says otherwise: a context that is absent, is no object
  // or lacks the field leaves `with_labels` true.
  if (context != request.params.end() && context->is_object())
    with_labels = context->value("includeDeclaration", true);
  PositionMapper mapper = request.mapper();
  for (const auto& [span, is_label] :
       PlacesOf(request.program(), target.name, with_labels))
    locations.push_back(
        LocationJson(request, &mapper, span->start.offset, span->end));
  // Every segment is a variable of one directory: the other programs of
  // the workspace reach the same name, in the order the settings list
  // them.
  if (request.together == nullptr)
    return locations;
  const ProgramsTogether& together = *request.together;
  // The documents and the segments' programs() run side by side, so `i` serves for both. This
  // program is passed over because its places are already in the list, read from the request
  // itself.
  for (std::size_t i = 0; i < together.documents.size(); ++i) {
    if (i == together.self)
      continue;
    for (const auto& [span, is_label] :
         PlacesOf(*together.segments->programs()[i].program, target.name,
                  with_labels))
      locations.push_back(
          OtherLocation(request, i, span->start.offset, span->end));
  }
  return locations;
}

json Highlights(const DocumentRequest& request) {
  NameTarget target = TargetOf(request);
  json highlights = json::array();
  if (!target.found)
    return highlights;
  PositionMapper mapper = request.mapper();
  // Labels are always asked for here, and the other programs are left out, since highlights belong
  // to the open document. A label counts as a write because it names what is stored, a jump as a
  // read.
  for (const auto& [span, is_label] :
       PlacesOf(request.program(), target.name, true))
    highlights.push_back(
        {{"range", RangeJson(&mapper, span->start.offset, span->end)},
         {"kind", is_label ? kHighlightWrite : kHighlightRead}});
  return highlights;
}

// The outline in columns: each segment's name and detail, and its range
// and its label's name (the selection) as four numbers each, first line
// and character, then last, side by side in one array a field; and
// whether it is the segment kept under its name (KeptSegments), the one
// a jump to that name enters.
namespace {

// The arrays must stay in step: segment `i` has one entry in names, details and kept, and four
// numbers from 4 * i in ranges and selections. Segment 2 thus has its range in entries 8 to 11.
json SymbolColumns(const DocumentRequest& request) {
  const Program& program = request.program();
  PositionMapper mapper = request.mapper();
  json names = json::array();
  json details = json::array();
  json ranges = json::array();
  json selections = json::array();
  json kept = json::array();
  for (bool is_kept : KeptSegments(program))
    kept.push_back(is_kept);
  auto push = [&mapper](json* to, std::uint64_t start, std::uint64_t end) {
    LinePosition s = mapper.At(start);
    LinePosition e = mapper.At(end);
    for (auto number : {s.line, s.character, e.line, e.character})
      to->push_back(number);
  };
  for (const Segment& segment : program.segments) {
    std::uint64_t start = segment.start.offset;
    names.push_back(SymbolName(segment.name));
    push(&ranges, start, segment.end);
    // `label` is an index into the program's labels, negative for a segment that no label starts;
    // it has to be tested before the cast to an unsigned type.
    if (segment.label >= 0) {
      const Label& label = program.labels[static_cast<std::size_t>(segment.label)];
      details.push_back("label");
      push(&selections, label.name_span.start.offset, label.name_span.end);
    } else {
      details.push_back("main function");
      // Four numbers are pushed even without a label's name; leaving them out would shift the
      // selections of all later segments.
      push(&selections, start, start);
    }
  }
  return {{"names", names},
          {"details", details},
          {"ranges", ranges},
          {"selectionRanges", selections},
          {"kept", kept}};
}

}  // namespace

json Symbols(const DocumentRequest& request) {
  // The columns go before both other forms, whatever the client says of hierarchical symbols.
  if (request.client.outline_in_columns)
    return SymbolColumns(request);
  const Program& program = request.program();
  PositionMapper mapper = request.mapper();
  json symbols = json::array();
  for (const Segment& segment : program.segments) {
    std::uint64_t start = segment.start.offset;
    json range = RangeJson(&mapper, start, segment.end);
    // An empty selection at the segment's start stands for the main function, and is replaced
    // below where a label gives a name to select.
    json selection = RangeJson(&mapper, start, start);
    std::string detail = "main function";
    if (segment.label >= 0) {
      const Label& label = program.labels[static_cast<std::size_t>(segment.label)];
      selection =
          RangeJson(&mapper, label.name_span.start.offset, label.name_span.end);
      detail = "label";
    }
    // The flat form has no place for the detail or the selection, but carries the document's URI
    // with each entry.
    if (request.client.hierarchical_symbols) {
      symbols.push_back({{"name", SymbolName(segment.name)},
                         {"detail", detail},
                         {"kind", kSymbolFunction},
                         {"range", range},
                         {"selectionRange", selection}});
    } else {
      symbols.push_back(
          {{"name", SymbolName(segment.name)},
           {"kind", kSymbolFunction},
           {"location", {{"uri", request.uri}, {"range", range}}}});
    }
  }
  return symbols;
}
