// What the client says about itself and the settings it gives: its
// capabilities and line ends in initialize, and the section veldor of
// its settings, from initializationOptions, workspace/configuration or
// workspace/didChangeConfiguration.
#ifndef VELDOR_LSP_SETTINGS_H_
#define VELDOR_LSP_SETTINGS_H_

#include <cstdint>
#include <string>

#include "lsp/protocol.h"

// The main function's name until the client's settings give another.
inline constexpr char kDefaultMainName[] = "MAIN";

// Reads into `client` what the params of initialize say the client can
// do and how it counts lines. What is missing or of another type is
// taken as not offered.
void ReadClientOptions(const json& params, ClientOptions* client);

// The main function's name `settings` (the section veldor) give, or
// nullptr where they give none.
const std::string* MainFunctionName(const json& settings);

// The request workspace/configuration with `id` for the section veldor.
json ConfigurationRequest(std::int64_t id);

#endif  // VELDOR_LSP_SETTINGS_H_
