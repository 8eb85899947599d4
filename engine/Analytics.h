#pragma once
// The analytics SDK as the game sees it. Desktop builds send nothing.

#include <memory>
#include <string>

namespace corvella {

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void Initialize() = 0;
    virtual void DesignEvent(const std::string& name) = 0;
};

std::unique_ptr<Analytics> MakeNoAnalytics();

} // namespace corvella
