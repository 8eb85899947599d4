#pragma once
// The browser's own services behind the platform interfaces: the preferences store in the
// page's localStorage and HTTP through the page's fetch. Both exist only in the web build.

#include "engine/Http.h"
#include "engine/Prefs.h"

#include <memory>
#include <string>

namespace corvella {

// Keys are stored as prefix + key, so the game's keys cannot collide with anything else the
// origin keeps; DeleteAll removes only keys with the prefix. Every write goes to storage at
// once (localStorage is durable when the call returns); a write the browser refuses (quota,
// storage switched off) is logged, stays readable for this run, and makes Flush fail.
std::unique_ptr<Prefs> MakeLocalStoragePrefs(const std::string& prefix);

// GETs with fetch: a time-out aborts the request, a body over MaxBodyBytes fails it, and the
// answer's status and headers are kept (the browser shows a cross-origin answer's "Date"
// only when the server exposes it, so the web build probes its own origin). Completions run
// in Poll only.
std::unique_ptr<Http> MakeFetchHttp();

} // namespace corvella
