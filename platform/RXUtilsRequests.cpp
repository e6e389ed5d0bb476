/*
 * Turns calls into text requests and hands them to the platform side under an action number.
 * Coordinates and sizes for the more-games buttons are first converted from design to screen
 * units. Where several texts share a request they are checked for the separator before being
 * joined, because a separator inside one would shift the fields after it. When such a check or a
 * length check fails, the method returns without sending anything. Requests that expect an answer
 * later go through callaction_void_callback with a tag, a target and a selector.
 */
#include <cstdarg>

#include "engine/base/Log.h"
#include "platform/PlatformSettings.h"
#include "platform/RXUtils.h"
#include "platform/RequestText.h"

using requesttext::field;
using requesttext::flag;
using requesttext::join;
using requesttext::separable;

// More games, rating, dialogs.

void RXUtils::showMoreGameButtonNew(int dx, int dy, int alignA, int alignB, bool on) {
    // Both alignments must be 1 or 2; otherwise the button is not requested.
    const auto valid = [](int a) { return a == 1 || a == 2; };
    if (!valid(alignA) || !valid(alignB)) {
        eng::engineLog("Wrong Alignment Parameter for showMoreGameButtonNew.");
        return;
    }
    std::string text = requesttext::format("%d,%d,%d,%d,%d", design2RuntimeW(dx), design2RuntimeH(dy), alignA,
                                           alignB, on ? 1 : 0);
    if (!requesttext::fits(text, 30, "showMoreGameButtonNew")) return;
    callaction_void(19, text.c_str());
}

// Shares action 19 with showMoreGameButtonNew but sends seven fields instead of five.
void RXUtils::showMoreGameButton(int x, int y, int w, int h, const char* a, const char* b, RXAlignment align,
                                 char c) {
    // A negative coordinate is passed on unconverted, while zero and above become screen
    // positions.
    if (x >= 0) x = design2RuntimeX(x, align);
    if (y >= 0) y = design2RuntimeY(y, align);
    w = design2RuntimeW(w);
    h = design2RuntimeH(h);
    std::string fa = field(a);
    std::string fb = field(b);
    // The character c is a field of its own, so it must not be a comma either.
    if (!requesttext::separableChar(c, ',', "showMoreGameButton") || !separable({fa, fb}, ',', "showMoreGameButton"))
        return;
    std::string text = requesttext::format("%d,%d,%d,%d,%c", x, y, w, h, c);
    // The limit covers the numbers and c only; the two texts are appended afterwards and may be
    // longer.
    if (!requesttext::fits(text, 30, "showMoreGameButton")) return;
    text += "," + fa + "," + fb;
    callaction_void(19, text.c_str());
}

void RXUtils::hideMoreGameButton() { callaction_void(20, ""); }

void RXUtils::updateMoreGameData(const char* a, bool b, const char* c) {
    // The request is dropped unless requireStarted agrees.
    if (!requireStarted()) return;
    std::string fa = field(a);
    std::string fc = field(c);
    if (!separable({fa, fc}, ',', "updateMoreGameData")) return;
    callaction_void(21, join({fa, flag(b), fc}, ',').c_str());
}

void RXUtils::setMoreGameFolder(const char* folder) { callaction_void(24, field(folder).c_str()); }

void RXUtils::showMoreGameDialog(const char* a, const char* b) {
    std::string fa = field(a);
    std::string fb = field(b);
    if (!separable({fa, fb}, ',', "showMoreGameDialog")) return;
    callaction_void(25, join({fa, fb}, ',').c_str());
}

// Only the answer "0" means disabled, so an empty answer counts as enabled.
bool RXUtils::isMoreGameEnabled() { return callaction_retstr(79, "") != "0"; }

void RXUtils::setMoreGameDialogClickCallbackEnabled(bool enabled) { callaction_void(83, flag(enabled)); }

void RXUtils::setRateClickCallbackEnabled(bool enabled) { callaction_void(86, flag(enabled)); }

namespace {

// Shared by both rating calls, which differ in action number and in the name given to the
// separator check.
void sendRating(int action, const char* operation, const char* a, const char* b, const char* c, bool d) {
    std::string fa = field(a);
    std::string fb = field(b);
    std::string fc = field(c);
    if (!separable({fa, fb, fc}, ',', operation)) return;
    RXUtils::callaction_void(action, join({fa, fb, fc, flag(d)}, ',').c_str());
}

}  // namespace

void RXUtils::checkRatingOnStartup(const char* a, const char* b, const char* c, bool d) {
    sendRating(22, "checkRatingOnStartup", a, b, c, d);
}

void RXUtils::promptForRating(const char* a, const char* b, const char* c, bool d) {
    sendRating(23, "promptForRating", a, b, c, d);
}

// Tag -1 with no target and no selector: nobody is told when the message closes.
void RXUtils::showMessage(const char* text) { callaction_void_callback(7, -1, field(text).c_str(), nullptr, nullptr); }

void RXUtils::showMessageYesNo(const char* text, int tag, eng::Ref* target, SEL_RXCallback selector) {
    callaction_void_callback(3, tag, field(text).c_str(), target, selector);
}

void RXUtils::showAwardDialog(const char* a, const char* b) {
    std::string fa = field(a);
    std::string fb = field(b);
    // Dialog texts are separated by "|", which leaves them free to contain commas.
    if (!separable({fa, fb}, '|', "showAwardDialog")) return;
    callaction_void(29, join({fa, fb}, '|').c_str());
}

void RXUtils::showForParentDialog(const char* a, const char* b) {
    std::string fa = field(a);
    std::string fb = field(b);
    if (!separable({fa, fb}, '|', "showForParentDialog")) return;
    callaction_void(63, join({fa, fb}, '|').c_str());
}

// Links, mail, sharing, camera, media.

void RXUtils::openURL(const char* url) { callaction_void(1, field(url).c_str()); }

// Null opens the default page, whereas openURL passes its argument on through field.
void RXUtils::openPlumFable(const char* url) { openURL(url ? url : platformsettings::kOtherGamePageAddress); }

void RXUtils::sendEMail(const char* a, const char* b, const char* c, const char* d) {
    std::string f[] = {field(a), field(b), field(c), field(d)};
    if (!separable({f[0], f[1], f[2], f[3]}, '|', "sendEMail")) return;
    callaction_void(2, join({f[0], f[1], f[2], f[3]}, '|').c_str());
}

void RXUtils::facebookUploadPhoto(const char* path, const char* b, const char* c) { _facebookUploadPhoto(path, b, c); }

// The third argument travels first: the request reads c, path, b.
void RXUtils::_facebookUploadPhoto(const char* path, const char* b, const char* c) {
    std::string fp = field(path);
    std::string fb = field(b);
    std::string fc = field(c);
    if (!separable({fc, fp, fb}, '|', "facebookUploadPhoto")) return;
    callaction_void(8, join({fc, fp, fb}, '|').c_str());
}

// The flag b5 comes after the callback arguments in the call but is sent right behind b4, so the
// receiver finds five flags in a row between path and extra.
void RXUtils::showARCamera(int tag, const char* path, bool b1, bool b2, bool b3, bool b4, eng::Ref* target,
                           SEL_RXCallback selector, bool b5, const char* extra) {
    std::string fp = field(path);
    std::string fe = field(extra);
    if (!separable({fp, fe}, '|', "showARCamera")) return;
    std::string text = join({fp, flag(b1), flag(b2), flag(b3), flag(b4), flag(b5), fe}, '|');
    callaction_void_callback(30, tag, text.c_str(), target, selector);
}

void RXUtils::talkingStartRecord(float f1, float f2, float f3, bool b, float f4, int tag, eng::Ref* target,
                                 SEL_RXCallback selector) {
    // The floats are widened explicitly because "%f" reads a double. The flag is sent as the
    // character 1 or 0 between the third and fourth numbers.
    std::string text = requesttext::format("%f,%f,%f,%c,%f", static_cast<double>(f1), static_cast<double>(f2),
                                           static_cast<double>(f3), b ? '1' : '0', static_cast<double>(f4));
    if (!requesttext::fits(text, 50, "talkingStartRecord")) return;
    callaction_void_callback(45, tag, text.c_str(), target, selector);
}

void RXUtils::talkingStopRecord() { callaction_void(46, ""); }

void RXUtils::talkingStartPlayLast(float f, int tag, eng::Ref* target, SEL_RXCallback selector) {
    std::string text = requesttext::format("%f", static_cast<double>(f));
    if (!requesttext::fits(text, 10, "talkingStartPlayLast")) return;
    callaction_void_callback(47, tag, text.c_str(), target, selector);
}

void RXUtils::talkingStopPlaying(bool b) { callaction_void(48, flag(b)); }

// Notifications and events.

void RXUtils::clearAllLocalNotifications() { callaction_void(49, ""); }

// The fields go out as text, delay, flag and extra, separated by "|". The delay is written with
// six decimals, so 1.5 becomes "1.500000".
void RXUtils::addLocalNotification(const char* text, float delay, bool on, const char* extra) {
    std::string ft = field(text);
    std::string fe = field(extra);
    std::string fd = requesttext::format("%f", static_cast<double>(delay));
    // Only the two texts need the separator check, as a formatted number cannot contain a bar.
    if (!requesttext::fits(fd, 20, "addLocalNotification") || !separable({ft, fe}, '|', "addLocalNotification"))
        return;
    callaction_void(50, join({ft, fd, flag(on), fe}, '|').c_str());
}

// The arguments after event must be C strings closed by a null pointer of type const char*;
// without it the loop would read past the arguments. Event "start" with "a" and "b" is sent as
// "start,a,b".
void RXUtils::umengEvent(const char* event, ...) {
    std::string text = field(event);
    if (!separable({text}, ',', "umengEvent")) return;
    va_list args;
    va_start(args, event);
    bool ok = true;
    // Only a null pointer stops the loop. An empty string is sent as an empty field.
    while (const char* arg = va_arg(args, const char*)) {
        std::string fa = arg;
        if (!separable({fa}, ',', "umengEvent")) {
            ok = false;
            // Leaves the loop rather than the function, so va_end still runs; ok then holds back
            // the half-built event.
            break;
        }
        text += "," + fa;
    }
    va_end(args);
    if (ok) callaction_void(43, text.c_str());
}

// The cast gives the closing null the type that va_arg reads.
void RXUtils::umengEvent0(const char* event) { umengEvent(event, static_cast<const char*>(nullptr)); }

void RXUtils::umengEvent1(const char* event, const char* a) {
    // A null argument would end the list early; it travels as "".
    umengEvent(event, a ? a : "", static_cast<const char*>(nullptr));
}
