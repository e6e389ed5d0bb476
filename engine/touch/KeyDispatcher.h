#pragma once

#include <vector>

namespace eng {

class BackKeyDelegate;

// The back key goes to every registered delegate, over a snapshot of the list
// taken when the key is pressed.
class KeyDispatcher {
public:
    void addDelegate(BackKeyDelegate* delegate);
    void removeDelegate(BackKeyDelegate* delegate);
    void removeAllDelegates() { delegates_.clear(); }
    bool hasDelegate(BackKeyDelegate* delegate) const;
    std::size_t delegateCount() const { return delegates_.size(); }

    void backKeyPressed();

private:
    std::vector<BackKeyDelegate*> delegates_;
};

}  // namespace eng
