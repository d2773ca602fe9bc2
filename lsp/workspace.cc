// The listed programs of the workspace folder: their paths, checked to
// stay inside it, their texts read from disk where they are not open,
// and the programs judged together.
#include "lsp/workspace.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "lsp/framing.h"

namespace fs = std::filesystem;

namespace {

// The value of the hexadecimal digit `c`, or -1.
int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Whether `c` stands in a URI's path as it is, unescaped.
bool StandsUnescaped(unsigned char c) {
  // The slash and the colon stay, since whole paths are passed here and their steps and drive
  // letter must remain readable. A per cent sign is escaped, so that decoding gives back the same
  // bytes.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
         c == '~' || c == '/' || c == ':';
}

// Whether `inner`, a path made canonical, stands inside `folder`, one
// made canonical too, or is it.
bool Inside(const fs::path& inner, const fs::path& folder) {
  // Compared step by step, not as text: /work2/a is not inside /work, as its relative path is
  // ../work2/a. The folder itself gives ".", which passes; paths with no relative form, such as
  // those on two drives, give an empty one.
  fs::path relative = inner.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

// The path of the UTF-8 bytes `text`, as the protocol's strings and
// the settings give it, whatever the system's own code page.
fs::path PathOf(const std::string& text) { return fs::u8path(text); }

// `path` with its separators as the platform's, each `.` and empty step
// taken out: the form both a listed program's path and an open
// document's are compared in.
std::string Normal(const std::string& path) {
  // Works on the text alone: the file need not exist and symbolic links are not followed.
  // /w/./lib//b.txt becomes /w/lib/b.txt.
  return PathOf(path).lexically_normal().make_preferred().u8string();
}

}  // namespace

bool PathOfFileUri(const std::string& uri, std::string* path) {
  static const std::string kScheme = "file://";
  if (uri.size() < kScheme.size())
    return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    char c = uri[i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != kScheme[i])
      return false;
  }
  std::size_t start = uri.find('/', kScheme.size());
  if (start == std::string::npos)
    return false;
  // Only a file of this machine: no host, or localhost.
  std::string host = uri.substr(kScheme.size(), start - kScheme.size());
  if (!host.empty() && host != "localhost")
    return false;
  std::string decoded;
  for (std::size_t i = start; i < uri.size(); ++i) {
    // A bare ? or # ends the path. One that belongs to a file name comes as %3F or %23 and is
    // decoded below, past this test.
    if (uri[i] == '?' || uri[i] == '#')
      break;
    // Both digits must be there; a % without them is kept as it stands. %C3 gives 12 * 16 + 3 =
    // 195, one byte of a UTF-8 sequence. Decoded bytes are not looked at again, so %2541 becomes
    // %41 and not A.
    if (uri[i] == '%' && i + 2 < uri.size() && HexValue(uri[i + 1]) >= 0 &&
        HexValue(uri[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(uri[i + 1]) * 16 + HexValue(uri[i + 2]));
      i += 2;
      continue;
    }
    decoded += uri[i];
  }
  // A drive letter: /C:/x is C:/x.
  if (decoded.size() >= 3 && decoded[0] == '/' && decoded[2] == ':' &&
      ((decoded[1] >= 'a' && decoded[1] <= 'z') ||
       (decoded[1] >= 'A' && decoded[1] <= 'Z')))
    decoded.erase(0, 1);
  *path = decoded;
  return true;
}

std::string FileUriOfPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string generic = PathOf(path).generic_u8string();
  std::string uri = "file://";
  if (generic.empty() || generic[0] != '/')
    uri += '/';
  for (char c : generic) {
    // Where char is signed, a byte above 0x7F would be negative and its shift would index before
    // kHex. As unsigned, 0xC3 gives C and 3.
    unsigned char byte = static_cast<unsigned char>(c);
    if (StandsUnescaped(byte)) {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xF];
    }
  }
  return uri;
}

bool PathInFolder(const std::string& root, const std::string& file,
                  std::string* path, std::string* why) {
  if (root.empty()) {
    *why = "no workspace folder was given, to find it in";
    return false;
  }
  fs::path relative = PathOf(file);
  if (file.empty()) {
    *why = "an empty file name";
    return false;
  }
  // Either part is enough to refuse: on Windows C:x has a root name without a root directory, and
  // \x the reverse. Joining such a path with / could drop the folder's own path.
  if (relative.has_root_name() || relative.has_root_directory()) {
    *why = "an absolute path: the files are named relative to the "
           "workspace folder";
    return false;
  }
  // Refused even where it would lead back inside, as lib/../a.txt does: where lib is a link,
  // taking .. out of the text may name another file than the system would find.
  for (const fs::path& step : relative) {
    if (step == "..") {
      *why = "a path through .., which may leave the workspace folder";
      return false;
    }
  }
  // This path, with its links unresolved, is the one handed back, so that it equals the path of an
  // editor's URI for the same name. The resolved ones below serve the check alone.
  fs::path joined = (PathOf(root) / relative).lexically_normal();
  // Through symbolic links, where the file and the folder really are.
  std::error_code error;
  // The folder is resolved as well, since it may itself be reached through a link; a resolved file
  // compared with an unresolved folder would seem to lie outside.
  fs::path folder = fs::weakly_canonical(PathOf(root), error);
  if (error) {
    *why = "the workspace folder cannot be found: " + error.message();
    return false;
  }
  // The part of the path that exists is resolved and the rest appended, so a file not yet there
  // passes here, gets its path and can be watched. ReadOne is what reports it missing.
  fs::path target = fs::weakly_canonical(joined, error);
  if (error) {
    *why = "it cannot be found: " + error.message();
    return false;
  }
  if (!Inside(target, folder)) {
    *why = "a symbolic link that leads out of the workspace folder";
    return false;
  }
  *path = joined.make_preferred().u8string();
  return true;
}

std::size_t MaxProgramFile() { return kMaxMessage; }

// Each source that is missing, of another type or no file URI gives way to the next; where none
// serves, root_ stays as it was. rootPath is a plain path, so it is not decoded.
void Workspace::TakeFolder(const nlohmann::json& params) {
  std::string path;
  auto folders = params.find("workspaceFolders");
  if (folders != params.end() && folders->is_array() && !folders->empty() &&
      (*folders)[0].is_object()) {
    auto uri = (*folders)[0].find("uri");
    if (uri != (*folders)[0].end() && uri->is_string() &&
        PathOfFileUri(uri->get<std::string>(), &path)) {
      root_ = Normal(path);
      return;
    }
  }
  auto root_uri = params.find("rootUri");
  if (root_uri != params.end() && root_uri->is_string() &&
      PathOfFileUri(root_uri->get<std::string>(), &path)) {
    root_ = Normal(path);
    return;
  }
  auto root_path = params.find("rootPath");
  if (root_path != params.end() && root_path->is_string() &&
      !root_path->get_ref<const std::string&>().empty())
    root_ = Normal(root_path->get<std::string>());
}

// Settings without `programs` leave the list alone, but a `programs` that is no array counts as an
// empty list and clears it. Entries lacking a string file or name are passed over.
bool Workspace::TakeSettings(const nlohmann::json& settings) {
  if (!settings.is_object())
    return false;
  auto programs = settings.find("programs");
  if (programs == settings.end())
    return false;
  std::vector<Listed> listed;
  if (programs->is_array()) {
    for (const nlohmann::json& entry : *programs) {
      if (!entry.is_object())
        continue;
      auto file = entry.find("file");
      auto name = entry.find("name");
      if (file == entry.end() || !file->is_string() || name == entry.end() ||
          !name->is_string())
        continue;
      listed.push_back({file->get<std::string>(), name->get<std::string>(),
                        "", ""});
    }
  }
  // Order counts: the same programs listed in another order are a change, as ReadUnopened favours
  // the earlier ones.
  bool same = listed.size() == listed_.size();
  for (std::size_t i = 0; same && i < listed.size(); ++i)
    same = listed[i].file == listed_[i].file &&
           listed[i].main_name == listed_[i].main_name;
  if (same)
    return false;
  // The new entries have no paths yet, so Lists is false for every URI until ReadUnopened has run.
  // The texts read for the old list go with it.
  listed_ = std::move(listed);
  disk_.clear();
  return true;
}

void Workspace::ReadUnopened(const Documents& open, LineEnds ends,
                             std::vector<std::string>* log) {
  disk_.clear();
  std::set<std::string> paths;
  for (Listed& listed : listed_) {
    std::string why;
    // Cleared before the check, so that a program refused now does not keep the path of an earlier
    // call; an empty path is what the other methods skip.
    listed.path.clear();
    listed.uri.clear();
    std::string path;
    if (!PathInFolder(root_, listed.file, &path, &why)) {
      log->push_back("The program " + listed.file + " is not read: " + why);
      continue;
    }
    // Paths are compared, not names: a.txt and ./a.txt are one program. The second keeps an empty
    // path, so IndexOf finds one entry for each path.
    if (!paths.insert(path).second) {
      log->push_back("The program " + listed.file +
                     " is listed twice: only the first counts");
      continue;
    }
    listed.path = path;
    listed.uri = FileUriOfPath(path);
    // Comes after the path is set, since OpenUri compares open documents with it.
    if (OpenUri(listed, open).empty())
      ReadOne(listed, ends, log);
  }
}

void Workspace::Reread(const std::string& uri, const Documents& open,
                       LineEnds ends, std::vector<std::string>* log) {
  int index = IndexOf(uri);
  if (index < 0)
    return;
  const Listed& listed = listed_[static_cast<std::size_t>(index)];
  // Dropped before the reading, so that a failed one leaves no outdated text, and so that the old
  // copy's bytes do not count against the bound in ReadOne.
  disk_.erase(listed.uri);
  if (OpenUri(listed, open).empty())
    ReadOne(listed, ends, log);
}

void Workspace::ReadOne(const Listed& listed, LineEnds ends,
                        std::vector<std::string>* log) {
  // Looked at again at each reading: a link may have been put in its
  // place since.
  std::string path, why;
  if (!PathInFolder(root_, listed.file, &path, &why)) {
    log->push_back("The program " + listed.file + " is not read: " + why);
    return;
  }
  std::error_code error;
  // Links are followed, so the kind is that of the file reached. Directories and pipes are turned
  // away before the opening, which on a pipe could wait without end.
  fs::file_status status = fs::status(PathOf(path), error);
  if (!fs::exists(status) || !fs::is_regular_file(status)) {
    log->push_back("The program " + listed.file + " is not read: " +
                   (!fs::exists(status) ? "there is no such file"
                                        : "it is no regular file"));
    return;
  }
  std::uintmax_t size = fs::file_size(PathOf(path), error);
  if (error || size > MaxProgramFile()) {
    log->push_back("The program " + listed.file + " is not read: " +
                   (error ? error.message()
                          : "it is longer than " +
                                std::to_string(MaxProgramFile()) +
                                " bytes, the most a message may be"));
    return;
  }
  // All the files read together are held to the same bound, so that a
  // long list holds no more than one message would.
  std::uintmax_t held = 0;
  // Neither number exceeds the bound by now, so their sum cannot wrap. Programs are read in listed
  // order, and a shorter one may still fit after a longer one was refused.
  for (const auto& [uri, document] : disk_)
    held += document.text.size();
  if (held + size > MaxProgramFile()) {
    log->push_back("The program " + listed.file + " is not read: with the "
                   "programs read before it, more than " +
                   std::to_string(MaxProgramFile()) +
                   " bytes would be held from disk");
    return;
  }
  // Binary mode keeps each CR LF as two bytes, so that offsets count the file's own bytes and the
  // line index sees its real line ends.
  std::ifstream in(PathOf(path), std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(&text[0], static_cast<std::streamsize>(size));
  // A file that shrank since is taken as it now is; one that grew stops
  // at the size it had, within the bound.
  if (in.bad()) {
    log->push_back("The program " + listed.file +
                   " is not read: reading it failed");
    return;
  }
  // A read cut short by the file's end sets eofbit and failbit but not badbit, so it comes this
  // far; the zero bytes left over are cut off.
  text.resize(static_cast<std::size_t>(in.gcount()));
  Document document;
  document.text = std::move(text);
  document.lines = LineIndex(document.text, ends);
  disk_[listed.uri] = std::move(document);
}

int Workspace::IndexOf(const std::string& uri) const {
  if (listed_.empty())
    return -1;
  std::string path;
  if (!PathOfFileUri(uri, &path))
    return -1;
  std::string normal = Normal(path);
  for (std::size_t i = 0; i < listed_.size(); ++i) {
    if (!listed_[i].path.empty() && listed_[i].path == normal)
      return static_cast<int>(i);
  }
  return -1;
}

// Gives the client's own spelling, which is the key in `open` and may differ from listed.uri in
// its escapes.
std::string Workspace::OpenUri(const Listed& listed,
                               const Documents& open) const {
  for (const auto& [uri, document] : open) {
    std::string path;
    if (PathOfFileUri(uri, &path) && Normal(path) == listed.path)
      return uri;
  }
  return "";
}

// The reference is into listed_ or is `otherwise` itself, so it lasts no longer than the current
// list or the caller's string.
const std::string& Workspace::MainNameOf(const std::string& uri,
                                         const std::string& otherwise) const {
  int index = IndexOf(uri);
  return index < 0 ? otherwise : listed_[static_cast<std::size_t>(index)].main_name;
}

// Adds to `uris` and takes nothing out, so a caller can gather over several calls.
void Workspace::ListedOpen(const Documents& open,
                           std::set<std::string>* uris) const {
  if (listed_.empty())
    return;
  for (const auto& [uri, document] : open) {
    if (Lists(uri))
      uris->insert(uri);
  }
}

nlohmann::json Workspace::Watchers(bool relative) const {
  nlohmann::json watchers = nlohmann::json::array();
  for (const Listed& listed : listed_) {
    if (listed.path.empty())
      continue;
    nlohmann::json pattern = PathOf(listed.path).generic_u8string();
    if (relative)
      pattern = {{"baseUri", FileUriOfPath(root_)},
                 {"pattern", PathOf(listed.path)
                                 .lexically_relative(PathOf(root_))
                                 .generic_u8string()}};
    watchers.push_back({{"globPattern", pattern}});
  }
  return watchers;
}

// Takes each listed program's open document, else its disk copy, and builds the segments from
// them. `uri` must be a key of `open`. The result points into `open` and disk_, so it must be gone
// before either drops a document it uses.
std::unique_ptr<ProgramsTogether> Workspace::Together(const std::string& uri,
                                                      Documents* open) {
  if (!Lists(uri))
    return nullptr;
  auto together = std::make_unique<ProgramsTogether>();
  std::vector<ProgramAmong> among;
  int self = IndexOf(uri);
  for (std::size_t i = 0; i < listed_.size(); ++i) {
    const Listed& listed = listed_[i];
    if (listed.path.empty())
      continue;
    std::string at = static_cast<int>(i) == self ? uri : OpenUri(listed, *open);
    Document* document = nullptr;
    if (!at.empty()) {
      document = &open->at(at);
    } else {
      auto disk = disk_.find(listed.uri);
      // A program neither open nor read is left out, so places in the result differ from those in
      // listed_: with the second of three left out, the third has index 1.
      if (disk == disk_.end())
        continue;
      at = listed.uri;
      document = &disk->second;
    }
    // Taken before the push, the size is the index this program is about to get.
    if (static_cast<int>(i) == self)
      together->self = together->uris.size();
    together->uris.push_back(at);
    together->documents.push_back(document);
    // Pushed in step with uris and documents, so that one index means the same program in all
    // three; line_of relies on it.
    among.push_back({listed.file, listed.main_name,
                     &ProgramOf(document, listed.main_name)});
  }
  // Lines in a text as the client counts them, which a lone CR may part
  // from the model's.
  const std::vector<Document*>& documents = together->documents;
  auto line_of = [&documents](std::size_t program, const Position& at) {
    return documents[program]->lines.LineOf(at.offset) + 1;
  };
  together->segments = std::make_unique<SegmentsTogether>(
      std::move(among), ShownText, line_of);
  return together;
}
