#pragma once
// A component of which one instance exists at a time, reached through T::Instance().
// The instance registers itself when it is made and unregisters when it goes, so the
// pointer never outlives its component (a newer instance replaces an older one).

namespace corvella {

template <class T>
class MonoInstance {
public:
    static T* Instance() { return instance; }

protected:
    MonoInstance() { instance = static_cast<T*>(this); }
    ~MonoInstance() {
        if (instance == static_cast<T*>(this)) instance = nullptr;
    }
    MonoInstance(const MonoInstance&) = delete;
    MonoInstance& operator=(const MonoInstance&) = delete;

private:
    static inline T* instance = nullptr;
};

} // namespace corvella
