package salon.host;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import rx.utils.RXUtils;

/**
 * What stands behind the bridge class on this host: every request is recorded,
 * queries are answered from settings (an empty text unless set), and callbacks
 * reach the native side only through pump(), which the host calls once a
 * frame on its render thread.
 */
public final class BridgePeer {
    public static final int KIND_VOID = 0;
    public static final int KIND_CALLBACK = 1;
    public static final int KIND_QUERY = 2;

    private static final class Request {
        final int kind;
        final int action;
        final int tag;
        final String text;

        Request(int kind, int action, int tag, String text) {
            this.kind = kind;
            this.action = action;
            this.tag = tag;
            this.text = text;
        }
    }

    private static final class Callback {
        final int tag;
        final String value;
        final int action;

        Callback(int tag, String value, int action) {
            this.tag = tag;
            this.value = value;
            this.action = action;
        }
    }

    private static final class Reply {
        final String value;
        final boolean immediate;

        Reply(String value, boolean immediate) {
            this.value = value;
            this.immediate = immediate;
        }
    }

    private static final List<Request> record = new ArrayList<>();
    private static final Map<Integer, String> answers = new HashMap<>();
    private static final Set<Integer> nullAnswers = new HashSet<>();
    private static final Set<Integer> faults = new HashSet<>();
    private static final Map<Integer, Reply> replies = new HashMap<>();
    private static final ArrayDeque<Callback> queue = new ArrayDeque<>();
    private static Thread renderThread;

    private BridgePeer() {}

    // Requests from the native side.

    public static void onVoid(int action, String text) {
        handle(KIND_VOID, action, 0, text);
    }

    public static void onCallbackRequest(int action, int tag, String text) {
        handle(KIND_CALLBACK, action, tag, text);
    }

    public static String onQuery(int action, String text) {
        synchronized (BridgePeer.class) {
            record.add(new Request(KIND_QUERY, action, 0, text));
            if (faults.contains(action)) throw new IllegalStateException("fault set for query " + action);
            if (nullAnswers.contains(action)) return null;
            String answer = answers.get(action);
            return answer == null ? "" : answer;
        }
    }

    private static void handle(int kind, int action, int tag, String text) {
        Reply reply;
        synchronized (BridgePeer.class) {
            record.add(new Request(kind, action, tag, text));
            if (faults.contains(action)) throw new IllegalStateException("fault set for action " + action);
            reply = replies.get(action);
            if (reply != null && !reply.immediate) queue.add(new Callback(tag, reply.value, action));
        }
        // An immediate reply answers on the caller's thread, inside the request.
        if (reply != null && reply.immediate) RXUtils.cppcallback(tag, reply.value, action);
    }

    // The host's frame.

    /** Delivers the callbacks queued before this call; returns how many. */
    public static int pump() {
        Thread current = Thread.currentThread();
        List<Callback> due;
        synchronized (BridgePeer.class) {
            if (renderThread == null) renderThread = current;
            if (renderThread != current) throw new IllegalStateException("pump off the render thread");
            due = new ArrayList<>(queue);
            queue.clear();
        }
        for (Callback c : due) RXUtils.cppcallback(c.tag, c.value, c.action);
        return due.size();
    }

    /** Queues a callback for the next pump; any thread. */
    public static synchronized void post(int tag, String value, int action) {
        queue.add(new Callback(tag, value, action));
    }

    public static synchronized int pendingCallbacks() {
        return queue.size();
    }

    /** Asks the native side, as the host's services do. */
    public static String askNative(int action) {
        return RXUtils.javaActionRetString(action);
    }

    // Settings.

    public static synchronized void setAnswer(int action, String answer) {
        nullAnswers.remove(action);
        answers.put(action, answer);
    }

    public static synchronized void setNullAnswer(int action) {
        answers.remove(action);
        nullAnswers.add(action);
    }

    public static synchronized void clearAnswer(int action) {
        answers.remove(action);
        nullAnswers.remove(action);
    }

    /** Requests and queries of this action throw. */
    public static synchronized void setFault(int action, boolean on) {
        if (on) {
            faults.add(action);
        } else {
            faults.remove(action);
        }
    }

    /** A request of this action is answered by a callback of the same action and tag. */
    public static synchronized void setReply(int action, String value, boolean immediate) {
        replies.put(action, new Reply(value, immediate));
    }

    public static synchronized void clearReply(int action) {
        replies.remove(action);
    }

    // The record.

    public static synchronized int requestCount() {
        return record.size();
    }

    public static synchronized int requestKind(int i) {
        return record.get(i).kind;
    }

    public static synchronized int requestAction(int i) {
        return record.get(i).action;
    }

    public static synchronized int requestTag(int i) {
        return record.get(i).tag;
    }

    public static synchronized String requestText(int i) {
        return record.get(i).text;
    }

    public static synchronized boolean requestTextIsNull(int i) {
        return record.get(i).text == null;
    }

    public static synchronized void clearRecord() {
        record.clear();
    }

    /** Back to a fresh peer: no record, settings, queue or render thread. */
    public static synchronized void reset() {
        record.clear();
        answers.clear();
        nullAnswers.clear();
        faults.clear();
        replies.clear();
        queue.clear();
        renderThread = null;
    }
}
