/*
 * The latest screenshot is kept either as an image rendered from a node or as the name of a
 * picture file, and can be fetched as a texture or written to disk. A new capture first lets go of
 * the earlier one through releaseLastScreenShot, including its cached texture. Fetching and saving
 * look at the image first and fall back to the file name. The saving overloads build on one
 * another: the album version asks the host for a folder, writes the file through the path version
 * and then reports it.
 */
#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/textures/TextureCache.h"
#include "platform/NodeCapture.h"
#include "platform/RXGraphics.h"
#include "platform/RXUtils.h"
#include "platform/RequestText.h"

// Filled from newImage without a further retain, so this static owns the reference that
// releaseLastScreenShot gives back.
eng::Image* RXUtils::last_screenshot_image = nullptr;
std::string RXUtils::last_screenshot_fromfilename;

namespace {

// 24-bit depth with 8-bit stencil, as a GPU target would be asked for.
constexpr unsigned kDepth24Stencil8 = 0x88F0;

eng::TextureCache& cache() { return eng::TextureCache::getInstance(); }

enum class PictureFormat { Unknown, Png, Jpeg };

PictureFormat formatOf(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // A dot ahead of the last slash belongs to a folder: "a.b/shot" has no ending and counts as
    // Unknown.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return PictureFormat::Unknown;
    std::string ending = path.substr(dot);
    // "Shot.JPEG" is thus recognised as ".jpeg". The lambda takes an unsigned char because
    // std::tolower is undefined for negative values other than EOF.
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ending == ".png") return PictureFormat::Png;
    if (ending == ".jpg" || ending == ".jpeg") return PictureFormat::Jpeg;
    return PictureFormat::Unknown;
}

const char* ending(bool asJpeg) { return asJpeg ? ".jpg" : ".png"; }

// A kept picture file written to path: byte for byte when the formats agree,
// else decoded and written in the path's format.
bool saveKeptFile(const std::string& kept, const std::string& path, bool asJpeg) {
    const std::string full = eng::FileUtils::getInstance().fullPathForFilename(kept);
    if (full.empty()) {
        eng::engineLog("RXUtils::saveLastScreenShot: the kept file %s is gone", kept.c_str());
        return false;
    }
    const PictureFormat from = formatOf(full);
    const PictureFormat to = formatOf(path);
    // A kept PNG is encoded anew when JPEG is asked for, even if the new path has no known ending.
    // Otherwise both endings must be known and differ, as with "a.jpg" saved to "b.png". A kept
    // file of unknown format is copied as it is.
    const bool reencode = (asJpeg && from == PictureFormat::Png) ||
                          (from != PictureFormat::Unknown && to != PictureFormat::Unknown && from != to);
    if (!reencode) return RXUtils::copyFile(full.c_str(), path.c_str());
    eng::Image picture;
    if (!picture.initWithImageFile(full)) return false;
    return picture.saveToFile(path, asJpeg || !picture.hasAlpha());
}

bool saveKeptImage(const eng::Image& kept, const std::string& path, bool asJpeg, bool unpremultiply) {
    if (!unpremultiply) return kept.saveToFile(path, asJpeg);
    // The alpha change is made on a second image, because the kept one may still be turned into a
    // texture or saved again.
    eng::Image copy;
    if (!copy.initWithRawData(kept.getData(), kept.getWidth(), kept.getHeight(), kept.hasAlpha(),
                              kept.isPremultipliedAlpha())) {
        return false;
    }
    RXGraphics::unblendAlpha(&copy);
    return copy.saveToFile(path, asJpeg);
}

}  // namespace

eng::Texture* RXUtils::captureScreen(eng::Node* node, const eng::Rect& rect, bool atScreenResolution) {
    if (!node) {
        eng::engineLog("RXUtils::captureScreen: no node");
        return nullptr;
    }
    eng::Director& director = eng::Director::getInstance();
    eng::Rect r = rect;
    // A width of zero stands for the whole visible area; the overload without a rectangle relies
    // on this.
    if (r.size.width == 0.f) r = eng::Rect(director.getVisibleOrigin(), director.getVisibleSize());
    const float sx = atScreenResolution ? director.getView().getScaleX() : 1.f;
    const float sy = atScreenResolution ? director.getView().getScaleY() : 1.f;
    // With a view scale of 2, a rectangle of 100 by 50 gives a target of 200 by 100 pixels.
    r.size.width *= sx;
    r.size.height *= sy;
    std::optional<nodecapture::PixelSize> size =
        nodecapture::pixelSize(r.size.width, r.size.height, "RXUtils::captureScreen");
    // Nothing has been changed up to this point, so a refused size leaves the node and the earlier
    // screenshot as they were.
    if (!size) return nullptr;
    eng::RenderTexture* target =
        eng::RenderTexture::create(size->width, size->height, eng::PixelFormat::RGBA8888, kDepth24Stencil8);
    if (!target) return nullptr;
    {
        // The lines below move and scale the caller's node and don't put it back themselves; that
        // is left to this guard, whose block closes before the image is read.
        nodecapture::PlacementGuard placement(node);
        const eng::Vec2 p = node->getPosition();
        if (atScreenResolution) {
            node->setScaleX(node->getScaleX() * sx);
            node->setScaleY(node->getScaleY() * sy);
            node->setAnchorPoint(eng::Vec2(0.f, 0.f));
            // Moves the rectangle's corner to the target's origin. For a node at (0, 0), an origin
            // of (10, 20) and a scale of 2, the position becomes (-20, -40). The anchor was set to
            // the lower left so that the scaling spreads from that corner.
            node->setPosition(p.x - sx * r.origin.x, p.y - sy * r.origin.y);
        } else {
            node->setPosition(p.x - r.origin.x, p.y - r.origin.y);
        }
        // Cleared to full transparency, so areas the node does not cover have zero alpha in the
        // picture.
        target->beginWithClear(0.f, 0.f, 0.f, 0.f);
        target->visitNode(node);
        target->end();
    }
    return captureScreenFromRender(target);
}

eng::Texture* RXUtils::captureScreen(eng::Node* node, bool atScreenResolution) {
    return captureScreen(node, eng::Rect(0.f, 0.f, 0.f, 0.f), atScreenResolution);
}

eng::Texture* RXUtils::captureScreenFromRender(eng::RenderTexture* render) {
    if (!render) {
        eng::engineLog("RXUtils::captureScreenFromRender: no render texture");
        return nullptr;
    }
    // The old texture has to leave the cache before the new image is added under the same key. A
    // null render returns earlier and keeps the previous screenshot.
    releaseLastScreenShot();
    last_screenshot_image = render->newImage();
    return cache().addImage(last_screenshot_image, kLastScreenShotKey);
}

eng::Texture* RXUtils::captureScreenFromFile(const char* path) {
    // Done before the path is checked, so a missing or unloadable file also ends the previous
    // screenshot.
    releaseLastScreenShot();
    if (!path || !*path) {
        eng::engineLog("RXUtils::captureScreenFromFile: no file");
        return nullptr;
    }
    eng::Texture* texture = cache().addImage(path);
    if (!texture) {
        eng::engineLog("RXUtils::captureScreenFromFile: %s did not load and is not kept", path);
        return nullptr;
    }
    // Stored only after a successful load, so a kept name has been readable at least once.
    last_screenshot_fromfilename = path;
    return texture;
}

eng::Texture* RXUtils::getLastScreenShotTexture() {
    if (last_screenshot_image) {
        // A purge of unused textures may have dropped it; the picture is still here.
        eng::Texture* texture = cache().textureForKey(kLastScreenShotKey);
        return texture ? texture : cache().addImage(last_screenshot_image, kLastScreenShotKey);
    }
    if (!last_screenshot_fromfilename.empty()) return cache().addImage(last_screenshot_fromfilename);
    return nullptr;
}

eng::Image* RXUtils::getLastScreenShotImage() { return last_screenshot_image; }

void RXUtils::releaseLastScreenShot() {
    eng::safeRelease(last_screenshot_image);
    cache().removeTextureForKey(kLastScreenShotKey);
    if (!last_screenshot_fromfilename.empty()) {
        // The cached texture is removed under the file's full path, so the name is resolved here,
        // before it is cleared. If it no longer resolves, the cache is left alone.
        const std::string full = eng::FileUtils::getInstance().fullPathForFilename(last_screenshot_fromfilename);
        if (!full.empty()) cache().removeTextureForKey(full);
        last_screenshot_fromfilename.clear();
    }
}

bool RXUtils::saveLastScreenShot(const char* path, bool asJpeg, bool unpremultiply) {
    if (!path || !*path) {
        eng::engineLog("RXUtils::saveLastScreenShot: no path");
        return false;
    }
    bool saved = false;
    if (last_screenshot_image) {
        // unpremultiply matters only for a kept image; a kept file is copied or converted without
        // it.
        saved = saveKeptImage(*last_screenshot_image, path, asJpeg, unpremultiply);
    } else if (!last_screenshot_fromfilename.empty()) {
        saved = saveKeptFile(last_screenshot_fromfilename, path, asJpeg);
    } else {
        eng::engineLog("RXUtils::saveLastScreenShot: no screenshot kept");
        return false;
    }
    if (!saved) eng::engineLog("RXUtils::saveLastScreenShot: %s was not written", path);
    return saved;
}

std::string RXUtils::saveLastScreenShot(bool asJpeg, bool unpremultiply) {
    const std::string folder = getTemporaryFolderPath();
    if (folder.empty()) {
        eng::engineLog("RXUtils::saveLastScreenShot: the host names no temporary folder");
        return {};
    }
    // Whether the folder ends in a separator is the host's business.
    const std::string path = folder + "screenshot" + ending(asJpeg);
    // The file name is fixed, so each call with the same format uses the same path. A folder
    // "/tmp/" gives "/tmp/screenshot.png", and a failed save returns empty text.
    return saveLastScreenShot(path.c_str(), asJpeg, unpremultiply) ? path : std::string();
}

void RXUtils::saveLastScreenShotToSystemAlbum(const char* name, bool asJpeg, bool unpremultiply) {
    const std::string picture = requesttext::field(name);
    // The name becomes part of a path, so a slash or ".." could lead out of the album folder.
    if (picture.find('/') != std::string::npos || picture.find("..") != std::string::npos) {
        eng::engineLog("RXUtils::saveLastScreenShotToSystemAlbum: name \"%s\" refused", picture.c_str());
        return;
    }
    const std::string folder = callaction_retstr(5, picture.c_str());
    // Also taken when the query itself fails, since callaction_retstr reports failures as empty
    // text.
    if (folder.empty()) {
        eng::engineLog("RXUtils::saveLastScreenShotToSystemAlbum: the host names no album folder");
        return;
    }
    // A slash is added here, unlike for the temporary folder. The time text after the name keeps
    // saves made at different times apart.
    const std::string path = folder + "/" + picture + getSystemYMDHMS() + ending(asJpeg);
    if (!saveLastScreenShot(path.c_str(), asJpeg, unpremultiply)) return;
    // Reached only once the file is written, so the host is never given the path of a picture that
    // failed to save.
    callaction_void(17, path.c_str());
    callaction_void(34, "");
}
