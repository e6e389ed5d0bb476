#pragma once

// The buy alert's listener, told once how the alert ended. The alert holds a
// plain pointer and owns nothing, hence the protected destructor.
class RepairBuyAlertDelegate {
public:
    // The hearts were paid and the purchase recorded.
    virtual void callBought(int cell) = 0;
    // The alert closed without a purchase.
    virtual void callCancel(int /*cell*/) {}

protected:
    RepairBuyAlertDelegate() = default;
    RepairBuyAlertDelegate(const RepairBuyAlertDelegate&) = default;
    RepairBuyAlertDelegate& operator=(const RepairBuyAlertDelegate&) = default;
    ~RepairBuyAlertDelegate() = default;
};
