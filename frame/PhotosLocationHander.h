#pragma once

#include <string>

namespace eng {
class Dictionary;
}

// The album index "photosLocation.plist" in the writable folder: five
// waiting slots ("photo_wait_1".."photo_wait_5", oldest first) for photos
// saved from a photo view and not yet framed, and the five frames of the
// album page ("photo_frame_1".."photo_frame_5"). Each holds a photo number
// 1 to 10 as text, or "0" (an absent key reads as 0). Photo n is the file
// "location_photo_<n>.jpg" in the writable folder.
//
// The index is read once and kept for the run. Only the ten slot keys count
// and only numbers 1 to 10; a number held by two slots counts once (frames
// first), so every number names one photo. A file that is no property-list
// dictionary is moved aside, never overwritten, and the album starts empty.
class PhotosLocationHander {
public:
    PhotosLocationHander() = delete;

    static constexpr int kSlots = 5;
    static constexpr int kPhotoNumbers = 10;
    static constexpr const char* kFileName = "photosLocation.plist";
    static constexpr const char* kWaitKey = "photo_wait_%i";
    static constexpr const char* kFrameKey = "photo_frame_%i";

    static std::string getPhotosLocationFilePath();
    // Loaded (or made empty) on the first call.
    static eng::Dictionary* sharePhotosLocationDic();

    // Moves the waiting photos to the front, keeping their order. In memory
    // only; the next write takes it to the file.
    static void reSortWaitArea();

    // The file that the slot's key (the format with the slot number for its
    // "%i") points to, or "" when that file does not exist.
    static std::string getPhotoName(const char* keyFormat, int slot);
    static std::string getPhotoNameWithFrameIdx(int frame);
    static std::string getPhotoNameWithWaitIdx(int slot);
    // The file of a photo number, whether it exists or not.
    static std::string getPhotoNameWithAbleIdx(int number);

    // The number for the next saved photo: the lowest one no slot holds,
    // else that of the oldest waiting photo (whose file the new one
    // replaces). Never 0. Compacts the waiting slots first.
    static int getPhotoWaitAbleIdx();
    // Appends a number to the waiting slots (the oldest leaves when all five
    // are taken) and writes the file. When the file cannot be written the
    // index in memory goes back to what it was and the result is false.
    static bool addWaitIdx(int number);
    // Frame f takes waiting slot w's photo (a photo framed there before loses
    // its place) and slot w becomes empty; then the file is written, with
    // the same roll-back as addWaitIdx. An empty slot moves nothing (false).
    static bool moveWaitToFrame(int waitSlot, int frame);

    // The number a slot holds, 0 when empty.
    static int slotValue(const char* keyFormat, int slot);

    // Forgets the index in memory; the next use reads the file again (host
    // restart, tests).
    static void reset();

private:
    static bool writeOrRollBack(eng::Dictionary* before);

    static eng::Dictionary* s_photosLocationDic;
};
