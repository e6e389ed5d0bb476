#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {
class Array;
class Node;
class Scene;
class String;
}  // namespace eng

class RXUtils {
public:
    RXUtils() = delete;

    // "" when there is no Java method, no answer or a Java exception.
    static std::string callaction_retstr(int action, const char* text);

    // Device, file, string and time utilities.

    // Scenes, time, randomness. A non-zero t fades through black for t
    // seconds; the replacement takes effect on the next frame.
    static void showScene(eng::Scene* scene, float t);
    // Wall-clock milliseconds.
    static long long millisecond();
    // Local time as "%Y%m%d%H%M%S" and "%Y%m%d"; "" when it does not fit.
    static std::string getSystemYMDHMS();
    static std::string getSystemYMD();
    static void randomize();
    // 0 when n is 0.
    static int randomInt(int n);

    // Files and folders.
    static bool fileExists(const char* path);
    // The writable folder, or a folder below it created with every missing
    // level; "" (with a log line) when sub holds ".." or cannot be created.
    static std::string getWritableFolderPath(const char* sub);
    static std::string getCachesFolderPath(const char* sub);
    static int deleteFile(const char* path);
    // Byte for byte, through a temporary file and a rename, so a failed copy
    // leaves the old target whole. Refuses to copy a file onto itself.
    static bool copyFile(const char* from, const char* to);
    // Appends folder + "/" + name for the files of folder whose names end in
    // suffix. Folders outside the application's own storage are listed by
    // the Java side. order 1 sorts the whole of out, order 2 reverses it.
    static void getFolderFiles(const char* folder, std::vector<std::string>& out, const char* suffix, int order);
    // The text up to and including the last "/", else "".
    static std::string getFilePath(const char* path);
    // The text after the last "/", else the whole text.
    static std::string getFileName(const char* path);
    // The number a file is named with ("dir/12.png" gives 12); -1 when the
    // text lacks a "/" or a ".".
    static int getFileNameNo(const char* path);

    // Listing of a folder outside the application's storage: the Java side
    // answers names each followed by "|". Tests replace it; an empty query
    // restores the bridge.
    using FolderListQuery = std::function<std::string(int action, const char* text)>;
    static void setFolderListQuery(FolderListQuery query);
    // Folders below this prefix are read directly; null restores "/data/data/".
    static void setPrivateFolderPrefix(const char* prefix);

    // File-name patterns. A width w below 10 pads the number with zeros to
    // w digits, 10 or more pads it with blanks to w characters, a negative
    // one pads it on the right to -w. A name longer than the pattern allows
    // gives "" (or nothing appended) and a log line.
    static constexpr int kFileListTextSize = 100;
    static constexpr int kFileNameFormatSize = 20;
    static constexpr int kFileNameNumberSize = 30;
    // count texts prefix + (start + i) + ".png", each in a zero-filled
    // buffer of kFileListTextSize bytes (empty when it would not fit); null
    // for a count of 0 or less. Free with deleteFileList.
    static char** createFileList(const char* prefix, int count, int start, int width);
    static void deleteFileList(char** list, int count);
    // A null suffix means ".png".
    static std::string createFileName(const char* prefix, int n, int width, const char* suffix);
    // prefix + a + "-" + b + ".png".
    static std::string createFileNameSuffix(const char* prefix, int a, int b, int width);
    static void stringAddInt(std::string& s, int n, int width);
    static std::string stringAddInt(const char* s, int n, int width);
    // "dir/pic_hd.png" with marker "_hd" gives "dir/pic.png".
    static std::string removeFileSuffix(const char* path, const char* marker);
    // "dir/pic_hd.png" with marker "_hd" and extra "2" gives "dir/pic_hd2.png".
    static std::string addFileSuffix(const char* path, const char* marker, const char* extra);
    static std::string addFileSuffix(const char* path, const char* marker, int n);

    // Strings. A null text matches nothing.
    static bool equals(const std::string& s, const char* other);
    static bool equals(const char* s, const char* other);
    static bool startWith(const std::string& s, const char* prefix);
    static bool startWith(const char* s, const char* prefix);
    static bool endWith(const std::string& s, const char* suffix);
    static bool endWith(const char* s, const char* suffix);
    // The first occurrence; false when there is none (an empty from has none).
    static bool replace(std::string& s, const char* from, const char* to);
    static std::string replace(const char* s, const char* from, const char* to);
    // Every occurrence in one pass from the left; text put in is not searched
    // again. False, and nothing changed, for an empty from.
    static bool replaceAll(std::string& s, const char* from, const char* to);
    // Appends the pieces between runs of separator characters: a leading
    // separator gives an empty first piece, trailing ones no empty last piece.
    static void split(const std::string& text, const char* separators, std::vector<std::string>& out);
    static void split(const char* text, const char* separators, std::vector<std::string>& out);
    // out[i] points into element i; valid while the vector is unchanged.
    static void vectorToArray(std::vector<std::string>& values, const char** out);
    // append false puts the copies in front of to, in their order.
    static void vectorCopy(const std::vector<std::string>& from, std::vector<std::string>& to, bool append);
    static void arrayToVector(const char** values, int count, std::vector<std::string>& out);

    // Parsers of the texts of the bridge and the data files.
    // "{x,y}": x and y are set only when the text holds a comma.
    static void parsePositionCString(const char* text, float& x, float& y);
    static void parsePositionString(const eng::String* text, float& x, float& y);
    // "r|g|b", each kept to its low 8 bits; black when a bar is missing.
    static eng::Color3B parseColorString(const eng::String* text);
    // Appends the numbers of a comma list ("3,12,7").
    static void parseIntString(const char* text, std::vector<int>& out);

    // Points, rectangles, angles, nodes.
    static void ccpAdd(eng::Point& a, const eng::Point& b);
    // New vector of new copies; null for a null vector.
    static std::vector<eng::Point*>* cloneCcpArray(const std::vector<eng::Point*>* points);
    // Deletes the points and empties the vector.
    static void clearCcpArray(std::vector<eng::Point*>* points);
    // Deletes the points and the vector.
    static void releaseCcpArray(std::vector<eng::Point*>* points);
    // n new copies; null for a null array or a count of 0 or less.
    static eng::Color3B** cloneColorArray(const eng::Color3B* colors, int n);
    static void deleteColorArray(eng::Color3B** colors, int n);
    // Scales about the centre.
    static void zoomRect(eng::Rect& r, float s);
    static float radianToDegree(float radian);
    static float degreeToRadian(float degree);
    // atan of the slope from b to a (pi/2 for a vertical line, 0 for a
    // horizontal one).
    static float twoPointRadian(const eng::Point* a, const eng::Point* b);
    // The direction of a - b in [0, 2 pi); pi for equal points.
    static float twoPointRadianNormal(const eng::Point* a, const eng::Point* b);
    // The difference of two angles in degrees, folded into [0, 180].
    static float subDegree(float a, float b);
    // The node's bounding box in world space.
    static eng::Rect calculateAABBInWorld(eng::Node* node);
    static eng::Rect combineAABBInWorld(const eng::Rect& r, eng::Node* node);
    // The union of the world boxes up to the first null node; the zero
    // rectangle when the first is null.
    static eng::Rect combineAABBInWorld(std::initializer_list<eng::Node*> nodes);
    template <class... More>
    static eng::Rect combineAABBInWorld(eng::Node* first, More... more) {
        std::initializer_list<eng::Node*> nodes{first, static_cast<eng::Node*>(more)...};
        return combineAABBInWorld(nodes);
    }
    // Moves the anchor without moving the node on screen (rotation ignored).
    static void setNodeAnchorPoint(eng::Node* node, const eng::Point& anchor);
    // False when the node or an ancestor is hidden.
    static bool isVisibleInParent(eng::Node* node);

    // True when strictly more than ms milliseconds passed since the last
    // accepted click of the key (the first click is always accepted).
    static bool canClick(const char* key, long ms);
    static bool canClick(long ms);

    // A property list with "points" (anchor|in-handle|out-handle per node)
    // and "curves" (comma lists of node indexes) as one array of actions per
    // curve: a place at the first node, then a Bezier move of duration
    // seconds to each further node; closed makes the last move return to
    // node 0. Autoreleased; bad items are left out with a log line.
    static eng::Array* readBezierActionPlist(const char* file, float duration, bool closed);

private:
    static std::map<std::string, long long> s_lastClicks;
};
