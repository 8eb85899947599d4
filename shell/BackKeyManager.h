#pragma once
// Routes the platform's back key to the top-most open panel. Entries form a stack: the table
// registers the bottom one once at start, every shown panel pushes one and removes it when
// hidden. Each frame the back key is pressed, entries are called from the top down while
// they answer true ("pass it on"); the first false stops the walk.
//
// One long-lived instance (on a service node that outlives the table) reached through
// Instance(); without one, registrations are dropped and the back key goes nowhere.

#include "engine/Component.h"
#include "engine/MonoInstance.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvella {

using NodeId = uint64_t;

// Called with the back key; true passes the key on to the entry below, false stops it.
using BackKeyPressed = std::function<bool()>;

struct BackKeyPressDelegate {
    std::string Key;
    BackKeyPressed Function;
    NodeId Owner = 0;    // the node whose life bounds the entry; 0 = lives until unregistered
    uint64_t Serial = 0; // unique per registration, so a walk can tell a re-pushed key apart
};

class BackKeyManager final : public Component, public MonoInstance<BackKeyManager> {
public:
    // Pushes an entry on top, even when the key is already on the stack (that is logged
    // with "exist key: " and the key; the newer entry is found first from then on). An
    // entry whose owner node has been destroyed is never called and is dropped.
    void Register(const std::string& key, BackKeyPressed function, NodeId owner = 0);
    // Removes the top-most entry with the key; an empty or absent key does nothing.
    void UnRegister(const std::string& key);
    bool ExistKey(const std::string& key) const;
    // Drops every entry owned by the node (a panel destroyed without hiding).
    void UnRegisterOwner(NodeId owner);

    // The live stack's keys, bottom first (the automation state's "panels").
    std::vector<std::string> Keys() const;
    const std::vector<BackKeyPressDelegate>& BackKeyStack() const { return stack; }

    // Delivers the back key when the platform reports it released in this frame.
    void Update(float dt) override;
    // The walk itself, for callers that deliver the key by other means.
    void OnBackKey();

private:
    bool IsLive(const BackKeyPressDelegate& entry) const;
    void DropDead();

    std::vector<BackKeyPressDelegate> stack; // last = top
    uint64_t nextSerial = 1;
};

} // namespace corvella
