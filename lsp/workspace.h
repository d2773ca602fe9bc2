// The programs of the workspace folder, as the settings list them, each
// with its main function name: judged together, as they will live on the
// calculator, whether open in the editor or not. A listed program that is
// not open is read from disk, the one place the server reads a file: only
// inside the folder, only what the settings list, no longer than a
// message may be. An open document's text wins over the disk's.
#ifndef VELDOR_LSP_WORKSPACE_H_
#define VELDOR_LSP_WORKSPACE_H_

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "language/together.h"
#include "lsp/documents.h"

// The path of a file URI, its escapes decoded (file:///C:/x is C:/x);
// false where `uri` is no file URI.
bool PathOfFileUri(const std::string& uri, std::string* path);

// The file URI of the absolute path `path`, escaped as editors escape it.
std::string FileUriOfPath(const std::string& path);

// The file `file`, as the settings name it, inside the folder `root` (an
// absolute path): its path, made of the folder's and the file's, or
// false and `why` where it is refused: empty, absolute, holding a `..`,
// or reaching out of the folder through a symbolic link.
bool PathInFolder(const std::string& root, const std::string& file,
                  std::string* path, std::string* why);

// The most bytes of a listed program read from disk: a longer one is
// refused, as a longer message is. The programs read from disk together
// hold no more.
std::size_t MaxProgramFile();

// The programs of the workspace judged together for one answer: each
// one's URI, its document (the open one or the one read from disk), and
// the segments they store. Built where the document asked about is one
// of them; `self` is its index.
struct ProgramsTogether {
  std::vector<std::string> uris;
  std::vector<Document*> documents;
  std::unique_ptr<SegmentsTogether> segments;
  std::size_t self = 0;
};

class Workspace {
 public:
  // Takes the folder from initialize's params: the first workspace
  // folder, else rootUri, else rootPath.
  void TakeFolder(const nlohmann::json& params);

  // Takes the setting `programs`, [{"file": ..., "name": ...}], where
  // `settings` holds it. True where the list changed.
  bool TakeSettings(const nlohmann::json& settings);

  // Reads from disk every listed program not open in `open`, counting
  // lines by `ends`. Each refusal or failure is one text in `log`.
  void ReadUnopened(const Documents& open, LineEnds ends,
                    std::vector<std::string>* log);

  // Reads the listed program of `uri` again from disk, where it is one
  // and is not open; drops its copy where it is open.
  void Reread(const std::string& uri, const Documents& open, LineEnds ends,
              std::vector<std::string>* log);

  // Whether `uri` is a listed program.
  bool Lists(const std::string& uri) const { return IndexOf(uri) >= 0; }

  // The main function name of `uri`: its listed name, else `otherwise`.
  const std::string& MainNameOf(const std::string& uri,
                                const std::string& otherwise) const;

  // The open documents whose findings depend on the listed programs:
  // all open ones that are listed.
  void ListedOpen(const Documents& open, std::set<std::string>* uris) const;

  // The file watchers (the protocol's FileSystemWatcher) of the listed
  // programs that are taken: relative to the folder where `relative`,
  // else absolute paths.
  nlohmann::json Watchers(bool relative) const;

  // The programs judged together where `uri` is one of them, else null.
  std::unique_ptr<ProgramsTogether> Together(const std::string& uri,
                                             Documents* open);

 private:
  struct Listed {
    std::string file;       // as the settings name it
    std::string main_name;
    std::string path;       // inside the folder; empty where refused
    std::string uri;        // of `path`
  };

  // The index of the listed program whose path `uri` names, or -1.
  int IndexOf(const std::string& uri) const;
  // The URI under which `listed` is open in `open`, or empty.
  std::string OpenUri(const Listed& listed, const Documents& open) const;
  // Reads `listed` from disk into disk_, or says in `log` why not.
  void ReadOne(const Listed& listed, LineEnds ends,
               std::vector<std::string>* log);

  std::string root_;  // the folder's path; empty where none was given
  std::vector<Listed> listed_;
  Documents disk_;  // listed programs not open, by URI, as read from disk
};

#endif  // VELDOR_LSP_WORKSPACE_H_
