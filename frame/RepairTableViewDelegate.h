#pragma once

// The decoration shop's listener (the hub). The shop holds a plain pointer
// and owns nothing, hence the protected destructor.
class RepairTableViewDelegate {
public:
    // Show this variant in this slot.
    virtual void repairTableViewClicked(int slot, int variant) = 0;
    // The heart count changed.
    virtual void refreshValueWhenCallBought() = 0;

protected:
    RepairTableViewDelegate() = default;
    RepairTableViewDelegate(const RepairTableViewDelegate&) = default;
    RepairTableViewDelegate& operator=(const RepairTableViewDelegate&) = default;
    ~RepairTableViewDelegate() = default;
};
