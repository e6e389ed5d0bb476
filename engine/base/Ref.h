#pragma once

namespace eng {

// Intrusive reference count. A new object holds one reference, owned by its
// creator; autorelease hands that reference to the current pool, which drops
// it at the end of the frame.
class Ref {
public:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned referenceCount() const { return refCount_; }

    // For objects with static or automatic storage: releases never free them.
    void makePermanent() { permanent_ = true; }
    bool isPermanent() const { return permanent_; }

    // Objects of every kind alive now (constructed and not yet destroyed),
    // so a caller can tell that a scene left nothing behind.
    static long liveObjects();

private:
    unsigned refCount_ = 1;
    bool permanent_ = false;
};

// Releases a pointer and nulls it; the usual shape for retained fields.
template <class T>
inline void safeRelease(T*& p) {
    if (p) {
        p->release();
        p = nullptr;
    }
}

template <class T>
inline void safeRetain(T* p) {
    if (p) p->retain();
}

// Assigns a retained field, retaining the new value before releasing the old.
template <class T>
inline void assignRetained(T*& field, T* value) {
    if (field == value) return;
    if (value) value->retain();
    if (field) field->release();
    field = value;
}

// Holds one reference for the lifetime of a scope, so a callback that removes
// its own object cannot free it underneath the caller.
class RefGuard {
public:
    explicit RefGuard(Ref* r) : ref_(r) {
        if (ref_) ref_->retain();
    }
    ~RefGuard() {
        if (ref_) ref_->release();
    }
    RefGuard(const RefGuard&) = delete;
    RefGuard& operator=(const RefGuard&) = delete;

private:
    Ref* ref_;
};

}  // namespace eng
