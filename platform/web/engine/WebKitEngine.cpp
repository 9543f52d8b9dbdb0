// The browser engine on WebKitGTK. Each view is a WebKit web view inside a GTK off-screen window,
// drawn by the engine in software so that its picture can be read at any time and composed into
// the program's own windows; input is handed to it as GDK events. The engine reaches the hosts the
// program shows pages of only (given when it starts): a content rule of the engine blocks every other
// load before it is made (no connection, no name look-up), every navigation of a page is put to the
// program's own address check first, link prefetching and preconnecting are off, the session keeps
// nothing on disk and no proxy of the environment applies.
#include <gtk/gtk.h>
#include <glib/gstdio.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/web/WebEngine.h"

namespace {

// The one rule set of every view: block everything, then let pages of the shown hosts and local data
// through. The rules see each request's address as the engine parsed it and writes it out again
// (scheme and host in lower case, user information, if any, before the host and "@", the port only
// when it is not the scheme's own, always a path): so one of the hosts right after "//", at most a
// port, then the path is a request to that host and nowhere else. Redirects go through the same
// rules. The hosts are names of letters, digits, hyphens and dots (WebHosts.h): a dot is the only
// character to escape.
std::string HostRules(const char* hosts)
{
    std::string rules = R"json([{"trigger": {"url-filter": ".*"}, "action": {"type": "block"}})json";
    const std::string all = hosts ? hosts : "";
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find(' ', at);
        if (end == std::string::npos) end = all.size();
        std::string host;
        for (const char c : all.substr(at, end - at)) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
            if (!ok) return {};  // no host: no rules at all, and the engine does not start
            if (c == '.') host += "\\\\";
            host += c;
        }
        at = end + 1;
        if (host.empty()) continue;
        for (const char* scheme : {"https?", "wss?"})
            rules += std::string(R"json(, {"trigger": {"url-filter": "^)json") + scheme + "://" + host +
                     R"json((:[0-9]+)?/"}, "action": {"type": "ignore-previous-rules"}})json";
    }
    for (const char* local : {"data", "blob", "about"})
        rules += std::string(R"json(, {"trigger": {"url-filter": "^)json") + local +
                 R"json(:"}, "action": {"type": "ignore-previous-rules"}})json";
    return rules + "]";
}

// A page's window.external: every method it calls is passed on by name.
constexpr const char* kExternalScript = R"js((function () {
  var handlers = window.webkit && window.webkit.messageHandlers;
  var sink = handlers && handlers.lumoExternal;
  if (!sink) return;
  var external = new Proxy({}, {
    get: function (target, name) {
      if (typeof name !== 'string' || name === 'then') return undefined;
      return function () { sink.postMessage(name); };
    }
  });
  try { Object.defineProperty(window, 'external', { value: external, configurable: true }); } catch (e) {}
})();)js";

constexpr const char* kNoScrollbars = "html, body { overflow: hidden !important; }";

// Features that would reach out on their own.
constexpr const char* kFeaturesOff[] = {"LinkPreconnect", "LinkDNSPrefetch", "LinkPrefetch", "LinkPreconnectEarlyHints"};

WebKitWebContext* g_context = nullptr;
WebKitUserContentFilter* g_filter = nullptr;
bool g_started = false;
std::string g_startError;
int g_dispatchDepth = 0;
// The engine's loop is prepared once and looked at again only when it may have work: one of its
// descriptors became ready, its timeout ran out, or the program called into the engine, which may have
// added sources without waking the loop (it is this thread's own loop). A wake of the program's loop
// for anything else (its own timers, its connections) leaves the prepared state as it was: the
// engine's many sources are not asked twenty times a second whether they have something.
bool g_prepared = false;
bool g_called = true;  // the program called into the engine since the loop was last prepared
gint64 g_dueUs = -1;   // when the prepared timeout runs out (monotonic clock), or -1
gint g_priority = 0;
std::vector<GPollFD> g_fds;

struct View {
    GtkWidget* window = nullptr;  // the off-screen window
    WebKitWebView* web = nullptr;
    WebKitUserContentManager* content = nullptr;
    LumoWebEvents events{};
    int width = 0, height = 0;
    bool hideScrollbars = false;
    bool layoutDue = true;  // made or resized since it was last laid out
    // The page the program asked for last, while it is on its way (until a page commits or a load
    // fails).
    std::string loading;
};

// How long a start-up step of the engine (its rules compiled, a cookie handed to its network process,
// which that first starts) may take: seconds on a machine busy with other work.
constexpr int kStartWaitMs = 30000;

// Runs the engine's loop until `done` or a bounded time; for the engine's own start-up steps.
void Await(const bool& done, int limitMs)
{
    const gint64 end = g_get_monotonic_time() + static_cast<gint64>(limitMs) * 1000;
    while (!done && g_get_monotonic_time() < end)
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
}

struct FilterSave {
    bool done = false;
    WebKitUserContentFilter* filter = nullptr;
    std::string error;
};

void OnFilterSaved(GObject* store, GAsyncResult* result, gpointer data)
{
    auto* save = static_cast<FilterSave*>(data);
    GError* error = nullptr;
    save->filter = webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
    if (error) {
        save->error = error->message;
        g_error_free(error);
    }
    save->done = true;
}

int Start(const char* hosts, char* error, int size)
{
    auto fail = [&](const std::string& why) {
        g_startError = why;
        if (error && size > 0) std::snprintf(error, static_cast<size_t>(size), "%s", why.c_str());
        return 0;
    };
    if (g_started) return 1;
    if (!g_startError.empty()) return fail(g_startError);
    g_setenv("NO_AT_BRIDGE", "1", TRUE);
    // The engine's memory-pressure monitor reads /proc every second for the life of the program; the
    // client's few small pages do not need it, and an idle client should not wake for it.
    g_setenv("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1", FALSE);
    if (!gtk_init_check(nullptr, nullptr)) return fail("the display cannot be opened");
    g_main_context_acquire(g_main_context_default());

    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_NO_PROXY, nullptr);
    g_context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data, nullptr));
    g_object_unref(data);
    webkit_web_context_set_cache_model(g_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    webkit_cookie_manager_set_accept_policy(webkit_web_context_get_cookie_manager(g_context),
                                            WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY);

    // The rule set is compiled into a folder of its own, used for this run only.
    gchar* folder = g_dir_make_tmp("lumo-web-XXXXXX", nullptr);
    if (!folder) return fail("no folder for the engine's rules");
    WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(folder);
    const std::string ruleText = HostRules(hosts);
    if (ruleText.empty()) return fail("a shown host is no host name");
    GBytes* rules = g_bytes_new(ruleText.data(), ruleText.size());
    FilterSave save;
    webkit_user_content_filter_store_save(store, "shown-hosts", rules, nullptr, OnFilterSaved, &save);
    Await(save.done, kStartWaitMs);
    g_bytes_unref(rules);
    g_object_unref(store);
    // The compiled rules are the engine's now; their files can go.
    if (GDir* dir = g_dir_open(folder, 0, nullptr)) {
        while (const gchar* name = g_dir_read_name(dir)) {
            gchar* path = g_build_filename(folder, name, nullptr);
            g_remove(path);
            g_free(path);
        }
        g_dir_close(dir);
    }
    g_rmdir(folder);
    g_free(folder);
    if (!save.filter) return fail("the engine's host rules did not compile: " + save.error);
    g_filter = save.filter;
    g_started = true;
    return 1;
}

// ---- signals ------------------------------------------------------------------------------------

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    auto* v = static_cast<View*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
            webkit_policy_decision_ignore(decision);  // nothing is downloaded
            return TRUE;
        }
        return FALSE;
    }
    auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = webkit_uri_request_get_uri(request);
    const int main = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION ? 1 : 0;
    int go = v->events.navigation ? v->events.navigation(v->events.context, uri ? uri : "", main) : 1;
    // A page never opens windows of its own.
    if (!main) go = 0;
    if (go)
        webkit_policy_decision_use(decision);
    else
        webkit_policy_decision_ignore(decision);
    return TRUE;
}

void OnLoadChanged(WebKitWebView* web, WebKitLoadEvent event, gpointer data)
{
    auto* v = static_cast<View*>(data);
    const char* uri = webkit_web_view_get_uri(web);
    if (event == WEBKIT_LOAD_COMMITTED) v->loading.clear();
    if (!v->events.loaded) return;
    if (event == WEBKIT_LOAD_COMMITTED) v->events.loaded(v->events.context, uri ? uri : "", 0);
    if (event == WEBKIT_LOAD_FINISHED) v->events.loaded(v->events.context, uri ? uri : "", 1);
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError*, gpointer data)
{
    auto* v = static_cast<View*>(data);
    v->loading.clear();
    if (v->events.loaded) v->events.loaded(v->events.context, uri ? uri : "", 2);
    return FALSE;
}

gboolean OnDamage(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* v = static_cast<View*>(data);
    if (v->events.damaged) v->events.damaged(v->events.context);
    return FALSE;
}

void OnClose(WebKitWebView*, gpointer data)
{
    auto* v = static_cast<View*>(data);
    if (v->events.closed) v->events.closed(v->events.context);
}

GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }
gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) { return TRUE; }

gboolean OnPermission(WebKitWebView*, WebKitPermissionRequest* request, gpointer)
{
    webkit_permission_request_deny(request);
    return TRUE;
}

void OnExternal(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    auto* v = static_cast<View*>(data);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!value || !jsc_value_is_string(value) || !v->events.external) return;
    gchar* name = jsc_value_to_string(value);
    v->events.external(v->events.context, name);
    g_free(name);
}

// ---- views --------------------------------------------------------------------------------------

void ApplyStyle(View* v)
{
    webkit_user_content_manager_remove_all_style_sheets(v->content);
    if (!v->hideScrollbars) return;
    WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(kNoScrollbars, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                              WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(v->content, sheet);
    webkit_user_style_sheet_unref(sheet);
}

void* Create(int width, int height, const LumoWebEvents* events)
{
    g_called = true;
    if (!g_started || width <= 0 || height <= 0) return nullptr;
    auto* v = new View;
    if (events) v->events = *events;
    v->width = width;
    v->height = height;
    v->content = webkit_user_content_manager_new();
    webkit_user_content_manager_add_filter(v->content, g_filter);
    WebKitUserScript* script = webkit_user_script_new(kExternalScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(v->content, script);
    webkit_user_script_unref(script);
    g_signal_connect(v->content, "script-message-received::lumoExternal", G_CALLBACK(OnExternal), v);
    webkit_user_content_manager_register_script_message_handler(v->content, "lumoExternal");

    v->web = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", g_context, "user-content-manager",
                                          v->content, nullptr));
    WebKitSettings* s = webkit_web_view_get_settings(v->web);
    webkit_settings_set_hardware_acceleration_policy(s, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_javascript_can_open_windows_automatically(s, FALSE);
    webkit_settings_set_enable_developer_extras(s, FALSE);
    webkit_settings_set_enable_page_cache(s, FALSE);
    webkit_settings_set_enable_smooth_scrolling(s, FALSE);
    webkit_settings_set_default_charset(s, "euc-kr");
    WebKitFeatureList* features = webkit_settings_get_all_features();
    for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
        WebKitFeature* f = webkit_feature_list_get(features, i);
        for (const char* off : kFeaturesOff)
            if (std::strcmp(webkit_feature_get_identifier(f), off) == 0) webkit_settings_set_feature_enabled(s, f, FALSE);
    }
    webkit_feature_list_unref(features);

    g_signal_connect(v->web, "decide-policy", G_CALLBACK(OnDecidePolicy), v);
    g_signal_connect(v->web, "load-changed", G_CALLBACK(OnLoadChanged), v);
    g_signal_connect(v->web, "load-failed", G_CALLBACK(OnLoadFailed), v);
    g_signal_connect(v->web, "close", G_CALLBACK(OnClose), v);
    g_signal_connect(v->web, "create", G_CALLBACK(OnCreate), v);
    g_signal_connect(v->web, "context-menu", G_CALLBACK(OnContextMenu), v);
    g_signal_connect(v->web, "permission-request", G_CALLBACK(OnPermission), v);

    v->window = gtk_offscreen_window_new();
    gtk_window_set_default_size(GTK_WINDOW(v->window), width, height);
    gtk_widget_set_size_request(GTK_WIDGET(v->web), width, height);
    gtk_container_add(GTK_CONTAINER(v->window), GTK_WIDGET(v->web));
    g_signal_connect(v->window, "damage-event", G_CALLBACK(OnDamage), v);
    gtk_widget_show_all(v->window);
    return v;
}

void Destroy(void* view)
{
    g_called = true;
    auto* v = static_cast<View*>(view);
    if (!v) return;
    g_signal_handlers_disconnect_by_data(v->web, v);
    g_signal_handlers_disconnect_by_data(v->window, v);
    g_signal_handlers_disconnect_by_data(v->content, v);
    webkit_web_view_try_close(v->web);
    gtk_widget_destroy(v->window);
    g_object_unref(v->content);
    delete v;
}

void Resize(void* view, int width, int height)
{
    g_called = true;
    auto* v = static_cast<View*>(view);
    if (!v || width <= 0 || height <= 0 || (width == v->width && height == v->height)) return;
    v->width = width;
    v->height = height;
    gtk_widget_set_size_request(GTK_WIDGET(v->web), width, height);
    gtk_window_resize(GTK_WINDOW(v->window), width, height);
    v->layoutDue = true;
}

void Load(void* view, const char* url)
{
    g_called = true;
    auto* v = static_cast<View*>(view);
    if (!v) return;
    const std::string address = url ? url : "about:blank";
    // The same page asked for again while it is on its way is that load still. Started a second
    // time, the engine's own blank page of the view may overtake both (the view then stays blank).
    if (address == v->loading) return;
    v->loading = address;
    webkit_web_view_load_uri(v->web, address.c_str());
}

void LoadHtml(void* view, const char* html, const char* baseUrl)
{
    g_called = true;
    auto* v = static_cast<View*>(view);
    if (!v) return;
    v->loading.clear();
    webkit_web_view_load_html(v->web, html ? html : "", baseUrl);
}

void RunScript(void* view, const char* script)
{
    g_called = true;
    auto* v = static_cast<View*>(view);
    if (!v || !script) return;
    webkit_web_view_evaluate_javascript(v->web, script, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void HideScrollbars(void* view, int hide)
{
    g_called = true;
    auto* v = static_cast<View*>(view);
    if (!v) return;
    v->hideScrollbars = hide != 0;
    ApplyStyle(v);
}

int Paint(void* view, uint8_t* bits, int stride, int width, int height)
{
    g_called = true;
    auto* v = static_cast<View*>(view);
    if (!v || !bits || width <= 0 || height <= 0) return 0;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(bits, CAIRO_FORMAT_RGB24, width, height, stride);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // A view resized since the engine's loop last ran is laid out first.
    if (v->layoutDue) {
        gtk_container_check_resize(GTK_CONTAINER(v->window));
        v->layoutDue = false;
    }
    gtk_widget_draw(GTK_WIDGET(v->web), cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return 1;
}

GdkDevice* Pointer()
{
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

GdkDevice* Keyboard()
{
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    return seat ? gdk_seat_get_keyboard(seat) : nullptr;
}

guint32 Now() { return static_cast<guint32>(g_get_monotonic_time() / 1000); }

guint GdkState(unsigned modifiers)
{
    guint s = 0;
    if (modifiers & kLumoShift) s |= GDK_SHIFT_MASK;
    if (modifiers & kLumoControl) s |= GDK_CONTROL_MASK;
    if (modifiers & kLumoAlt) s |= GDK_MOD1_MASK;
    if (modifiers & kLumoButton1) s |= GDK_BUTTON1_MASK;
    if (modifiers & kLumoButton2) s |= GDK_BUTTON2_MASK;
    if (modifiers & kLumoButton3) s |= GDK_BUTTON3_MASK;
    return s;
}

// Straight to the view: the toolkit's own routing would grab the pointer on the display for a window
// that is not on it.
void Deliver(View* v, GdkEvent* e)
{
    gtk_widget_event(GTK_WIDGET(v->web), e);
    gdk_event_free(e);
}

GdkEvent* NewEvent(View* v, GdkEventType type)
{
    GdkEvent* e = gdk_event_new(type);
    e->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(v->web))));
    e->any.send_event = TRUE;
    return e;
}

void Mouse(void* view, int kind, int x, int y, int button, unsigned modifiers)
{
    g_called = true;
    auto* v = static_cast<View*>(view);
    if (!v || !gtk_widget_get_window(GTK_WIDGET(v->web))) return;
    if (kind == kLumoMouseLeave) {
        GdkEvent* e = NewEvent(v, GDK_LEAVE_NOTIFY);
        e->crossing.time = Now();
        e->crossing.x = x;
        e->crossing.y = y;
        e->crossing.mode = GDK_CROSSING_NORMAL;
        e->crossing.detail = GDK_NOTIFY_ANCESTOR;
        gdk_event_set_device(e, Pointer());
        Deliver(v, e);
        return;
    }
    if (kind == kLumoMouseMove) {
        GdkEvent* e = NewEvent(v, GDK_MOTION_NOTIFY);
        e->motion.time = Now();
        e->motion.x = e->motion.x_root = x;
        e->motion.y = e->motion.y_root = y;
        e->motion.state = GdkState(modifiers);
        gdk_event_set_device(e, Pointer());
        Deliver(v, e);
        return;
    }
    auto press = [&](GdkEventType type) {
        GdkEvent* e = NewEvent(v, type);
        e->button.time = Now();
        e->button.x = e->button.x_root = x;
        e->button.y = e->button.y_root = y;
        e->button.button = static_cast<guint>(button);
        e->button.state = GdkState(modifiers);
        gdk_event_set_device(e, Pointer());
        Deliver(v, e);
    };
    if (kind == kLumoMouseDown) press(GDK_BUTTON_PRESS);
    if (kind == kLumoMouseUp) press(GDK_BUTTON_RELEASE);
    if (kind == kLumoMouseDouble) {
        press(GDK_BUTTON_PRESS);
        press(GDK_2BUTTON_PRESS);
    }
}

void Wheel(void* view, int x, int y, int steps, unsigned modifiers)
{
    g_called = true;
    auto* v = static_cast<View*>(view);
    if (!v || !gtk_widget_get_window(GTK_WIDGET(v->web))) return;
    for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) {
        GdkEvent* e = NewEvent(v, GDK_SCROLL);
        e->scroll.time = Now();
        e->scroll.x = e->scroll.x_root = x;
        e->scroll.y = e->scroll.y_root = y;
        e->scroll.direction = steps > 0 ? GDK_SCROLL_UP : GDK_SCROLL_DOWN;
        e->scroll.state = GdkState(modifiers);
        gdk_event_set_device(e, Pointer());
        Deliver(v, e);
    }
}

void Key(void* view, int down, unsigned keysym, unsigned modifiers)
{
    g_called = true;
    auto* v = static_cast<View*>(view);
    if (!v || !gtk_widget_get_window(GTK_WIDGET(v->web))) return;
    GdkEvent* e = NewEvent(v, down ? GDK_KEY_PRESS : GDK_KEY_RELEASE);
    e->key.time = Now();
    e->key.keyval = keysym;
    e->key.state = GdkState(modifiers);
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keysym, &keys, &count) &&
        count > 0) {
        e->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        e->key.group = static_cast<guint8>(keys[0].group);
    }
    g_free(keys);
    gunichar ch = gdk_keyval_to_unicode(keysym);
    gchar text[8] = {};
    if (ch >= 0x20 && ch != 0x7F) g_unichar_to_utf8(ch, text);
    e->key.string = g_strdup(text);
    e->key.length = static_cast<gint>(std::strlen(text));
    gdk_event_set_device(e, Keyboard());
    Deliver(v, e);
}

void Focus(void* view, int in)
{
    g_called = true;
    auto* v = static_cast<View*>(view);
    if (!v || !gtk_widget_get_window(GTK_WIDGET(v->web))) return;
    // The view itself gains or loses the focus; its off-screen window is not on the display, so the
    // toolkit's window focus (which asks the display) is left alone.
    if (in) gtk_widget_grab_focus(GTK_WIDGET(v->web));
    GdkEvent* e = NewEvent(v, GDK_FOCUS_CHANGE);
    e->focus_change.in = in ? TRUE : FALSE;
    gdk_event_set_device(e, Keyboard());
    gtk_widget_send_focus_change(GTK_WIDGET(v->web), e);
    gdk_event_free(e);
}

struct CookieSet {
    bool done = false;
};

void OnCookieAdded(GObject* manager, GAsyncResult* result, gpointer data)
{
    webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(manager), result, nullptr);
    static_cast<CookieSet*>(data)->done = true;
}

void SetCookie(const char* host, const char* name, const char* value)
{
    g_called = true;
    if (!g_started || !host || !*host || !name || !*name) return;
    SoupCookie* cookie = soup_cookie_new(name, value ? value : "", host, "/", -1);
    soup_cookie_set_http_only(cookie, TRUE);
    auto* set = new CookieSet;
    webkit_cookie_manager_add_cookie(webkit_web_context_get_cookie_manager(g_context), cookie, nullptr, OnCookieAdded,
                                     set);
    // The manager keeps a copy of its own; the value in ours is a cookie, wiped before it is freed.
    if (const char* kept = soup_cookie_get_value(cookie)) explicit_bzero(const_cast<char*>(kept), std::strlen(kept));
    soup_cookie_free(cookie);
    // Outside the engine's own callbacks, wait for it, so the next page already carries it.
    if (g_dispatchDepth == 0) Await(set->done, kStartWaitMs);
    if (set->done) delete set;  // else the callback still comes and the record stays
}

int Prepare(struct pollfd* fds, int max, int* timeoutMs)
{
    *timeoutMs = -1;
    // A host callback that runs a loop of its own inside the engine's dispatch gets nothing here: the
    // engine's loop goes on when the callback returns.
    if (!g_started || g_dispatchDepth > 0) return 0;
    gint timeout = -1;
    if (!g_prepared || g_called) {
        GMainContext* ctx = g_main_context_default();
        g_main_context_prepare(ctx, &g_priority);
        gint n = g_main_context_query(ctx, g_priority, &timeout, g_fds.data(), static_cast<gint>(g_fds.size()));
        if (n > static_cast<gint>(g_fds.size())) {
            g_fds.resize(static_cast<size_t>(n));
            n = g_main_context_query(ctx, g_priority, &timeout, g_fds.data(), n);
        }
        g_fds.resize(static_cast<size_t>(n));
        g_prepared = true;
        g_called = false;
        g_dueUs = timeout < 0 ? -1 : g_get_monotonic_time() + static_cast<gint64>(timeout) * 1000;
    } else if (g_dueUs >= 0) {
        const gint64 left = g_dueUs - g_get_monotonic_time();
        timeout = left <= 0 ? 0 : static_cast<gint>((left + 999) / 1000);
    }
    const int count = static_cast<int>(g_fds.size()) < max ? static_cast<int>(g_fds.size()) : max;
    for (int i = 0; i < count; ++i) {
        fds[i].fd = g_fds[static_cast<size_t>(i)].fd;
        fds[i].events = static_cast<short>(g_fds[static_cast<size_t>(i)].events);
        fds[i].revents = 0;
    }
    *timeoutMs = timeout;
    return count;
}

void Dispatch(struct pollfd* fds, int count)
{
    if (!g_prepared || g_dispatchDepth > 0) return;
    bool due = g_called || (g_dueUs >= 0 && g_get_monotonic_time() >= g_dueUs);
    for (int i = 0; i < count && i < static_cast<int>(g_fds.size()); ++i) {
        g_fds[static_cast<size_t>(i)].revents = static_cast<gushort>(fds[i].revents);
        due |= fds[i].revents != 0;
    }
    if (!due) return;  // still prepared: the same descriptors are waited on again
    g_prepared = false;
    GMainContext* ctx = g_main_context_default();
    if (g_main_context_check(ctx, g_priority, g_fds.data(), static_cast<gint>(g_fds.size()))) {
        ++g_dispatchDepth;
        g_main_context_dispatch(ctx);
        --g_dispatchDepth;
    }
}

const LumoWebEngine g_engine = {kLumoWebEngineAbi, Start, Create, Destroy, Resize, Load, LoadHtml, RunScript,
                                HideScrollbars, Paint, Mouse, Wheel, Key, Focus, SetCookie, Prepare, Dispatch};

}  // namespace

extern "C" __attribute__((visibility("default"))) const LumoWebEngine* LumoWebEngine_Get(void) { return &g_engine; }
