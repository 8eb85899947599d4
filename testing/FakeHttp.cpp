#include "testing/FakeHttp.h"

#include <algorithm>

namespace corvella {

HttpRequestId FakeHttp::Get(const HttpRequest& request, HttpCallback done) {
    requested.push_back(request.Url);
    Pending entry;
    entry.Id = nextId++;
    entry.Done = std::move(done);
    auto rule = std::find_if(rules.begin(), rules.end(),
                             [&](const Rule& candidate) { return request.Url.starts_with(candidate.UrlPrefix); });
    if (rule == rules.end()) {
        entry.Response.Error = HttpError::Network;
        entry.Response.ErrorText = "no fake rule for " + request.Url;
    } else {
        entry.PollsLeft = rule->DelayPolls;
        entry.Response = rule->Response;
        // Scripted headers may be written in any case; real responses carry lower-case names.
        entry.Response.Headers.clear();
        for (const auto& [name, value] : rule->Response.Headers) entry.Response.SetHeader(name, value);
        // The same cap as the real backend, so callers see the same failure.
        if (entry.Response.Error == HttpError::None && entry.Response.Body.size() > request.MaxBodyBytes) {
            entry.Response.Error = HttpError::BodyTooLarge;
            entry.Response.ErrorText =
                "GET " + request.Url + ": body longer than " + std::to_string(request.MaxBodyBytes) + " bytes";
            entry.Response.Body.clear();
        }
        if (!rule->Repeat) {
            rules.erase(rule);
        }
    }
    HttpRequestId id = entry.Id;
    pending.push_back(std::move(entry));
    return id;
}

void FakeHttp::Cancel(HttpRequestId id) {
    pending.erase(std::remove_if(pending.begin(), pending.end(), [id](const Pending& entry) { return entry.Id == id; }),
                  pending.end());
}

void FakeHttp::Poll() {
    // Due requests are chosen first: a callback may Get (answered on a later Poll) or Cancel.
    std::vector<HttpRequestId> due;
    for (Pending& entry : pending) {
        if (entry.PollsLeft > 0) {
            --entry.PollsLeft;
        } else {
            due.push_back(entry.Id);
        }
    }
    for (HttpRequestId id : due) {
        auto found =
            std::find_if(pending.begin(), pending.end(), [id](const Pending& entry) { return entry.Id == id; });
        if (found == pending.end()) {
            continue;
        }
        Pending entry = std::move(*found);
        pending.erase(found);
        if (entry.Done) {
            entry.Done(entry.Response);
        }
    }
}

} // namespace corvella
