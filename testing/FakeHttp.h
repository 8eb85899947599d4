#pragma once

#include "engine/Http.h"

#include <string>
#include <vector>

namespace corvella {

// A scripted fake for unit tests: responses are queued per URL (or for every URL) and
// delivered on the next Poll, or after a number of polls.
class FakeHttp final : public Http {
public:
    struct Rule {
        std::string UrlPrefix; // empty matches every URL
        HttpResponse Response;
        int DelayPolls = 0; // polls before the answer arrives
        bool Repeat = true; // false: used by one request only
    };
    void AddRule(Rule rule) { rules.push_back(std::move(rule)); }
    void ClearRules() { rules.clear(); }
    const std::vector<std::string>& RequestedUrls() const { return requested; }

    HttpRequestId Get(const HttpRequest& request, HttpCallback done) override;
    void Cancel(HttpRequestId id) override;
    void Poll() override;
    size_t PendingCount() const override { return pending.size(); }

private:
    struct Pending {
        HttpRequestId Id = 0;
        HttpResponse Response;
        int PollsLeft = 0;
        HttpCallback Done;
    };
    std::vector<Rule> rules;
    std::vector<Pending> pending;
    std::vector<std::string> requested;
    HttpRequestId nextId = 1;
};

} // namespace corvella
