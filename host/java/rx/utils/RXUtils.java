package rx.utils;

import salon.host.BridgePeer;

/** The bridge class the native side calls by action code; the work is done by BridgePeer. */
public final class RXUtils {
    private RXUtils() {}

    public static void cpp_actionvoid(int action, String text) {
        BridgePeer.onVoid(action, text);
    }

    public static void cpp_actionvoid_callback(int action, int tag, String text) {
        BridgePeer.onCallbackRequest(action, tag, text);
    }

    public static String cpp_action_retstring(int action, String text) {
        return BridgePeer.onQuery(action, text);
    }

    public static native void cppcallback(int tag, String value, int action);

    public static native String javaActionRetString(int action);
}
