#pragma once
// A component of which one instance exists at a time, reached through T::Instance().
// The instance registers itself when it is made and unregisters when it goes, so the
// pointer never outlives its component (a newer instance replaces an older one).

namespace corvella {

template <class T>
class MonoInstance {
public:
    // The base is stored and cast on the way out: casting `this` to T inside the base's
    // own constructor would name an object whose T part does not exist yet.
    static T* Instance() { return static_cast<T*>(instance); }

protected:
    MonoInstance() { instance = this; }
    ~MonoInstance() {
        if (instance == this) instance = nullptr;
    }
    MonoInstance(const MonoInstance&) = delete;
    MonoInstance& operator=(const MonoInstance&) = delete;

private:
    static inline MonoInstance* instance = nullptr;
};

} // namespace corvella
