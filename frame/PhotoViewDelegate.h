#pragma once

// Told once when a photo view closes; the view is still the opener's child
// then and leaves 0.2 s later. The view holds a plain pointer and owns
// nothing, hence the protected destructor.
class PhotoViewDelegate {
public:
    virtual void onPhotoViewClose() = 0;

protected:
    PhotoViewDelegate() = default;
    PhotoViewDelegate(const PhotoViewDelegate&) = default;
    PhotoViewDelegate& operator=(const PhotoViewDelegate&) = default;
    ~PhotoViewDelegate() = default;
};
