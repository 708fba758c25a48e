/* The test's keyboard and mouse on a Wayland compositor: one client that holds a virtual keyboard
 * and a virtual pointer for as long as it runs, so that no input is lost to a device that has
 * just appeared or is going; or, on KWin, which has neither, its fake input. It reads commands from
 * standard input, one a line, and answers each with "ok" once the compositor has taken it: key
 * <evdev code>           press and release a key (30 is A, 42 left Shift, 1 Escape) move <x> <y>
 * <w> <h>       put the pointer at x, y of a layout w by h pixels click <evdev button>       press
 * and release a button (272 left, 273 right, 274 middle) power <on|off>             on KWin: turns
 * every output on or off, as its power management does windows                    on KWin: a line
 * for each window, "window <pid> <x> <y> <width> <height> <fullscreen 0 or 1>", from its window
 * management It ends at the end of its input. */
#define _GNU_SOURCE
#include "fake-input-client-protocol.h"
#include "kwin-dpms-client-protocol.h"
#include "plasma-window-management-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

/* A registry pass fills these globals, and main then picks a command loop: run_fake when fake
   input is offered and a virtual device manager is missing, otherwise the loop in main itself.
   Both loops print "ready" after setup, then for each line send requests, wait for a round trip
   and print "ok", so the driver should wait for each answer before relying on the result. The
   listener callbacks run on the one thread, while a round trip dispatches events, so the window
   and output tables need no lock. An unknown command ends the run with code 2, a failed round trip
   in either loop with code 1. */
static struct wl_seat *seat;
static struct zwp_virtual_keyboard_manager_v1 *keyboards;
static struct zwlr_virtual_pointer_manager_v1 *pointers;
static struct org_kde_kwin_fake_input *fake;
static struct org_kde_plasma_window_management *management;
static struct org_kde_kwin_dpms_manager *dpms;
static struct wl_registry *globals;
/* Registry names, not bound objects. The first output_count entries are in use, in no particular
   order; once 16 are held, further outputs are ignored. */
static uint32_t output_names[16];
static int output_count;

/* The windows KWin says there are, as it last said. */
struct window
{
    /* The listener attached to this object gets the address of its own entry as data, so an entry
       must stay where it is while events can arrive. */
    struct org_kde_plasma_window *handle;
    uint32_t pid;
    int32_t x, y;
    uint32_t width, height;
    /* The whole set of flags from the latest state event. Only the bit of value 8 is read, and
       printed as the fullscreen column. */
    uint32_t state;
    /* Set when the window is unmapped. The entry stays in the table and is skipped when windows
       are listed. */
    int gone;
};
/* Entries are only appended, never moved or reused, which keeps the listeners' data pointers
   valid. The 64 slots therefore count every window announced during the run, including those
   already gone. */
static struct window windows[64];
static int window_count;

/* Empty handlers such as this one are needed: libwayland aborts when an event arrives whose
   listener entry is NULL. */
static void w_title(void *d, struct org_kde_plasma_window *w, const char *t)
{
    (void)d, (void)w, (void)t;
}
static void w_app_id(void *d, struct org_kde_plasma_window *w, const char *a)
{
    (void)d, (void)w, (void)a;
}
/* The event carries the full state, so it replaces the old flags instead of being merged with
   them. */
static void w_state(void *d, struct org_kde_plasma_window *w, uint32_t flags)
{
    (void)w;
    ((struct window *)d)->state = flags;
}
static void w_desktop(void *d, struct org_kde_plasma_window *w, int32_t n)
{
    (void)d, (void)w, (void)n;
}
static void w_icon_name(void *d, struct org_kde_plasma_window *w, const char *n)
{
    (void)d, (void)w, (void)n;
}
static void w_unmapped(void *d, struct org_kde_plasma_window *w)
{
    (void)w;
    ((struct window *)d)->gone = 1;
}
static void w_initial(void *d, struct org_kde_plasma_window *w)
{
    (void)d, (void)w;
}
static void w_parent(void *d, struct org_kde_plasma_window *w, struct org_kde_plasma_window *p)
{
    (void)d, (void)w, (void)p;
}
/* Until this first arrives the width is 0, which the "windows" command takes as a sign that the
   window has no geometry to report yet. */
static void w_geometry(
    void *d, struct org_kde_plasma_window *w, int32_t x, int32_t y, uint32_t width, uint32_t height)
{
    (void)w;
    struct window *found = d;
    found->x = x;
    found->y = y;
    found->width = width;
    found->height = height;
}
static void w_icon(void *d, struct org_kde_plasma_window *w)
{
    (void)d, (void)w;
}
static void w_pid(void *d, struct org_kde_plasma_window *w, uint32_t pid)
{
    (void)w;
    ((struct window *)d)->pid = pid;
}
/* Serves four events with the same signature: virtual desktop entered and left, activity entered
   and left. */
static void w_entered(void *d, struct org_kde_plasma_window *w, const char *id)
{
    (void)d, (void)w, (void)id;
}
static void w_menu(void *d, struct org_kde_plasma_window *w, const char *s, const char *o)
{
    (void)d, (void)w, (void)s, (void)o;
}
static void w_resource(void *d, struct org_kde_plasma_window *w, const char *n)
{
    (void)d, (void)w, (void)n;
}

/* Shared by all windows; the data pointer given with it tells the handlers which entry to update. */
static const struct org_kde_plasma_window_listener window_listener = {
    .title_changed = w_title,
    .app_id_changed = w_app_id,
    .state_changed = w_state,
    .virtual_desktop_changed = w_desktop,
    .themed_icon_name_changed = w_icon_name,
    .unmapped = w_unmapped,
    .initial_state = w_initial,
    .parent_window = w_parent,
    .geometry = w_geometry,
    .icon_changed = w_icon,
    .pid_changed = w_pid,
    .virtual_desktop_entered = w_entered,
    .virtual_desktop_left = w_entered,
    .application_menu = w_menu,
    .activity_entered = w_entered,
    .activity_left = w_entered,
    .resource_name_changed = w_resource,
};

static void m_show_desktop(void *d, struct org_kde_plasma_window_management *m, uint32_t s)
{
    (void)d, (void)m, (void)s;
}
/* Ignored because m_window_uuid makes the entries; recording a window here too could list it
   twice. */
static void m_window(void *d, struct org_kde_plasma_window_management *m, uint32_t id)
{
    (void)d, (void)m, (void)id;
}
static void m_order(void *d, struct org_kde_plasma_window_management *m, struct wl_array *ids)
{
    (void)d, (void)m, (void)ids;
}
static void m_order_uuid(void *d, struct org_kde_plasma_window_management *m, const char *u)
{
    (void)d, (void)m, (void)u;
}
/* Asks for the window's object and attaches the listener in the same callback, before any of its
   events can be dispatched. The properties come only after the compositor has received this
   request, hence the second round trip wherever the table is to be read. */
static void m_window_uuid(
    void *d, struct org_kde_plasma_window_management *m, uint32_t id, const char *uuid)
{
    (void)d;
    (void)id;
    /* With a full table no object is requested, so later windows never appear in the listing. */
    if (window_count >= 64)
        return;
    struct window *w = &windows[window_count++];
    memset(w, 0, sizeof *w);
    w->handle = org_kde_plasma_window_management_get_window_by_uuid(m, uuid);
    org_kde_plasma_window_add_listener(w->handle, &window_listener, w);
}

static const struct org_kde_plasma_window_management_listener management_listener = {
    .show_desktop_changed = m_show_desktop,
    .window = m_window,
    .stacking_order_changed = m_order,
    .stacking_order_uuid_changed = m_order_uuid,
    .window_with_uuid = m_window_uuid,
};

/* Runs for each global present at the start and for any that appears later, during whichever round
   trip delivers it. Binding a higher version than the one advertised is a protocol error, so
   interfaces needed above version 1 have their version checked first. */
static void global(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
    uint32_t version)
{
    (void)data;
    /* The first seat is kept; any others are left unbound. */
    if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        keyboards = wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
    else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        pointers = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    else if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
    else if (strcmp(interface, org_kde_kwin_dpms_manager_interface.name) == 0)
        dpms = wl_registry_bind(registry, name, &org_kde_kwin_dpms_manager_interface, 1);
    /* Outputs are bound only when their power is set: where they come and go (sway's tests),
       binding one the compositor has just withdrawn is a fatal error. */
    else if (strcmp(interface, wl_output_interface.name) == 0 && output_count < 16)
        output_names[output_count++] = name;
    else if (strcmp(interface, org_kde_plasma_window_management_interface.name) == 0
        && version >= 13)
        management = wl_registry_bind(registry, name, &org_kde_plasma_window_management_interface,
            version < 16 ? version : 16);
}

/* Called for every kind of global, so a name that is not in the output table simply matches
   nothing. */
static void global_remove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    for (int i = 0; i < output_count; ++i) {
        if (output_names[i] == name) {
            /* The last name fills the gap. With 5, 7, 9 stored, removing 5 leaves 9, 7 and a count
               of 2. */
            output_names[i] = output_names[--output_count];
            break;
        }
    }
}

static const struct wl_registry_listener registry_listener = { global, global_remove };

/* Milliseconds for the event timestamps, from a clock that does not jump when the wall time is
   set: 5 s and 250000000 ns give 5250. The cast keeps the low 32 bits, so the value wraps after
   about 49.7 days. */
static uint32_t now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

/* A US keymap, handed to the compositor in a file of its own. */
static int send_keymap(struct zwp_virtual_keyboard_v1 *keyboard)
{
    struct xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    /* The fields left NULL take xkbcommon's defaults. */
    struct xkb_rule_names names = { 0 };
    names.layout = "us";
    struct xkb_keymap *keymap
        = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap)
        return 0;
    char *text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    /* The terminating NUL is part of what is written and of the size announced. */
    size_t size = strlen(text) + 1;
    int fd = memfd_create("plumbo-keymap", MFD_CLOEXEC);
    /* A short write counts as failure, so a truncated keymap is never announced. */
    int ok = fd >= 0 && write(fd, text, size) == (ssize_t)size;
    if (ok)
        zwp_virtual_keyboard_v1_keymap(
            keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, (uint32_t)size);
    /* Closing at once is fine even if the request is still queued, because libwayland duplicates
       the descriptor when it marshals the request. */
    if (fd >= 0)
        close(fd);
    free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return ok;
}

/* KWin's fake input: keys by their evdev codes, the pointer in the layout's own coordinates. */
static int run_fake(struct wl_display *display)
{
    /* Has to come before the input requests, since the compositor decides on it whether to accept
       them. */
    org_kde_kwin_fake_input_authenticate(fake, "Plumbo's tests", "input for the tests");
    /* Attached before the round trips below, because events for an object without a listener are
       discarded. */
    if (management)
        org_kde_plasma_window_management_add_listener(management, &management_listener, NULL);
    /* The first brings the announcements of existing windows, the second their properties, so the
       table is filled before "ready". */
    if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0)
        return 1;
    printf("ready\n");
    /* On a pipe stdout is fully buffered; without the flush the driver would wait for an answer
       still held here. */
    fflush(stdout);
    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (sscanf(line, "key %u", &a) == 1) {
            org_kde_kwin_fake_input_keyboard_key(fake, a, WL_KEYBOARD_KEY_STATE_PRESSED);
            org_kde_kwin_fake_input_keyboard_key(fake, a, WL_KEYBOARD_KEY_STATE_RELEASED);
        } else if (sscanf(line, "move %u %u %u %u", &a, &b, &c, &d) == 4) {
            /* The layout's size must be on the line for it to parse, but is not sent, as this
               request takes layout coordinates directly. They go as 24.8 fixed point: 100 becomes
               25600. */
            org_kde_kwin_fake_input_pointer_motion_absolute(
                fake, wl_fixed_from_int((int)a), wl_fixed_from_int((int)b));
        } else if (sscanf(line, "click %u", &a) == 1) {
            org_kde_kwin_fake_input_button(fake, a, WL_POINTER_BUTTON_STATE_PRESSED);
            org_kde_kwin_fake_input_button(fake, a, WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (strncmp(line, "power ", 6) == 0 && dpms) {
            /* Compares a prefix because fgets keeps the newline. Whatever does not begin with "on"
               means off. */
            const uint32_t mode = strncmp(line + 6, "on", 2) == 0 ? ORG_KDE_KWIN_DPMS_MODE_ON
                                                                  : ORG_KDE_KWIN_DPMS_MODE_OFF;
            for (int i = 0; i < output_count; ++i) {
                /* Each output is bound just for this request and dropped again; only its registry
                   name is kept between commands. */
                struct wl_output *output
                    = wl_registry_bind(globals, output_names[i], &wl_output_interface, 1);
                struct org_kde_kwin_dpms *d = org_kde_kwin_dpms_manager_get(dpms, output);
                org_kde_kwin_dpms_set(d, mode);
                org_kde_kwin_dpms_release(d);
                wl_output_destroy(output);
            }
        } else if (strncmp(line, "windows", 7) == 0 && management) {
            /* Twice: windows announced in the first answer send their properties in the second. */
            if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0)
                return 1;
            /* These lines precede the "ok", so the driver can read until it sees that. A state of
               9 prints 1 in the last column, since 9 & 8 is not zero. */
            for (int i = 0; i < window_count; ++i)
                if (!windows[i].gone && windows[i].width > 0)
                    printf("window %u %d %d %u %u %d\n", windows[i].pid, windows[i].x, windows[i].y,
                        windows[i].width, windows[i].height, (windows[i].state & 8) != 0);
        } else {
            /* Also reached by "power" or "windows" when the compositor did not offer the interface
               they need. */
            fprintf(stderr, "wlinput: unknown command: %s", line);
            return 2;
        }
        /* Requests are handled in order, so the reply to this sync shows that the compositor has
           processed those before it. A protocol error they caused also surfaces here. */
        if (wl_display_roundtrip(display) < 0)
            return 1;
        printf("ok\n");
        fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}

int main(void)
{
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "wlinput: no Wayland display\n");
        return 1;
    }
    globals = wl_display_get_registry(display);
    wl_registry_add_listener(globals, &registry_listener, NULL);
    /* The registry sends its existing globals before it answers the sync, so one round trip is
       enough to know what is offered. */
    wl_display_roundtrip(display);
    /* A compositor with both virtual device managers uses those, even if it offers fake input as
       well. */
    if (fake && (!keyboards || !pointers))
        return run_fake(display);
    /* Both virtual devices are created for a seat, so it is as necessary as the two managers. */
    if (!seat || !keyboards || !pointers) {
        fprintf(stderr, "wlinput: the compositor offers no virtual keyboard or pointer\n");
        return 1;
    }
    struct zwp_virtual_keyboard_v1 *keyboard
        = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboards, seat);
    struct zwlr_virtual_pointer_v1 *pointer
        = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointers, seat);
    /* Must precede the first key: the protocol treats a key sent without a keymap as an error. */
    if (!send_keymap(keyboard)) {
        fprintf(stderr, "wlinput: no keymap\n");
        return 1;
    }
    /* "ready" waits until the compositor has processed the new devices and the keymap, so the
       first command does not race with their creation. */
    if (wl_display_roundtrip(display) < 0)
        return 1;
    printf("ready\n");
    fflush(stdout);

    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (sscanf(line, "key %u", &a) == 1) {
            zwp_virtual_keyboard_v1_key(keyboard, now(), a, WL_KEYBOARD_KEY_STATE_PRESSED);
            zwp_virtual_keyboard_v1_key(keyboard, now(), a, WL_KEYBOARD_KEY_STATE_RELEASED);
        } else if (sscanf(line, "move %u %u %u %u", &a, &b, &c, &d) == 4) {
            /* The position is relative to the extent given: 960 of 1920 is halfway across,
               whatever the layout's real width. */
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now(), a, b, c, d);
            /* A frame marks the end of a group of pointer events that belong together. */
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (sscanf(line, "click %u", &a) == 1) {
            /* Press and release each get their own frame, so they count as two successive events
               and not as one simultaneous change. */
            zwlr_virtual_pointer_v1_button(pointer, now(), a, WL_POINTER_BUTTON_STATE_PRESSED);
            zwlr_virtual_pointer_v1_frame(pointer);
            zwlr_virtual_pointer_v1_button(pointer, now(), a, WL_POINTER_BUTTON_STATE_RELEASED);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else {
            /* "power" and "windows" end here too, as this loop does not handle them. */
            fprintf(stderr, "wlinput: unknown command: %s", line);
            return 2;
        }
        if (wl_display_roundtrip(display) < 0)
            return 1;
        printf("ok\n");
        fflush(stdout);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwp_virtual_keyboard_v1_destroy(keyboard);
    /* Makes sure the compositor has processed both destroy requests before the connection closes. */
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
