#pragma once

// The share menu's listener, told once that the menu is closing. The menu
// holds a plain pointer and owns nothing, hence the protected destructor.
class ShareMenuDelegate {
public:
    virtual void callBackForClose() = 0;

protected:
    ShareMenuDelegate() = default;
    ShareMenuDelegate(const ShareMenuDelegate&) = default;
    ShareMenuDelegate& operator=(const ShareMenuDelegate&) = default;
    ~ShareMenuDelegate() = default;
};
