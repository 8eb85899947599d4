#include "shell/BackKeyManager.h"

#include "base/Log.h"
#include "engine/Engine.h"

#include <algorithm>

namespace corvella {

void BackKeyManager::Register(const std::string& key, BackKeyPressed function, NodeId owner) {
    if (ExistKey(key)) Log::Error("exist key: " + key);
    stack.push_back({key, std::move(function), owner, nextSerial++});
}

void BackKeyManager::UnRegister(const std::string& key) {
    if (key.empty()) return;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (it->Key == key) {
            stack.erase(std::next(it).base());
            return;
        }
    }
}

bool BackKeyManager::ExistKey(const std::string& key) const {
    return std::any_of(stack.begin(), stack.end(), [&](const BackKeyPressDelegate& entry) { return entry.Key == key; });
}

void BackKeyManager::UnRegisterOwner(NodeId owner) {
    if (owner == 0) return;
    std::erase_if(stack, [owner](const BackKeyPressDelegate& entry) { return entry.Owner == owner; });
}

std::vector<std::string> BackKeyManager::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(stack.size());
    for (const BackKeyPressDelegate& entry : stack) {
        if (IsLive(entry)) keys.push_back(entry.Key);
    }
    return keys;
}

bool BackKeyManager::IsLive(const BackKeyPressDelegate& entry) const {
    // A panel's entry must not outlive the panel: its function would reach a dead object.
    // A node under a destroyed ancestor is as good as gone, though it is removed later.
    if (entry.Owner == 0) return true;
    if (!GetNode()) return false;
    for (const Node* at = GetEngine().FindNode(entry.Owner); at; at = at->Parent()) {
        if (at->IsDestroyed()) return false;
        if (!at->Parent()) return true;
    }
    return false;
}

void BackKeyManager::DropDead() {
    std::erase_if(stack, [this](const BackKeyPressDelegate& entry) { return !IsLive(entry); });
}

void BackKeyManager::Update(float) {
    if (GetEngine().Input().BackPressed()) OnBackKey();
}

void BackKeyManager::OnBackKey() {
    DropDead();
    // Walk a snapshot so that entries pushed or removed by a handler do not upset the walk;
    // an entry removed (or whose owner died) before its turn is skipped.
    std::vector<BackKeyPressDelegate> snapshot = stack;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        uint64_t serial = it->Serial;
        bool present = std::any_of(stack.begin(), stack.end(),
                                   [serial](const BackKeyPressDelegate& entry) { return entry.Serial == serial; });
        if (!present || !IsLive(*it) || !it->Function) continue;
        if (!it->Function()) break;
    }
}

} // namespace corvella
