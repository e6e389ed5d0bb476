package salon.host;

/** The host activity's static services for the native side. */
public final class SalonActivity {
    private static String shotTempPath = "";
    private static int shotTempPathCalls = 0;

    private SalonActivity() {}

    /** The file a picture to share is rendered into; set by the host. */
    public static synchronized String getShotTempPath() {
        ++shotTempPathCalls;
        return shotTempPath;
    }

    public static synchronized void setShotTempPath(String path) {
        shotTempPath = path;
    }

    public static synchronized int shotTempPathCalls() {
        return shotTempPathCalls;
    }

    public static synchronized void reset() {
        shotTempPath = "";
        shotTempPathCalls = 0;
    }
}
