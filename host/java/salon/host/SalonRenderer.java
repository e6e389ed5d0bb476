package salon.host;

/**
 * The drawing surface's renderer. The host calls it on its render thread each
 * time the surface is made; the first time starts the game.
 */
public final class SalonRenderer {
    private SalonRenderer() {}

    public static void onSurfaceCreated(int width, int height) {
        nativeSurfaceCreated(width, height);
    }

    private static native void nativeSurfaceCreated(int width, int height);
}
