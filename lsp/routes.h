// The requests about one open document: for each, the feature that
// answers it and the capability the server announces for it. A new
// request is its feature's file, one row of the table and one line of
// the build.
#ifndef VELDOR_LSP_ROUTES_H_
#define VELDOR_LSP_ROUTES_H_

#include <string>

#include "lsp/protocol.h"

struct Route {
  const char* method;
  json (*answer)(const DocumentRequest&);
  // The member of the capabilities that announces it, and its value for
  // the client. Routes that share a capability give it the same value.
  const char* capability;
  json (*options)(const ClientOptions&);
};

// The route of `method`, or nullptr where no feature answers it.
const Route* RouteOf(const std::string& method);

// The capabilities of initialize's answer for `client`: the position
// encoding, the document sync and every route's capability.
json Capabilities(const ClientOptions& client);

#endif  // VELDOR_LSP_ROUTES_H_
