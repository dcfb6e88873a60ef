// SPDX-License-Identifier: GPL-3.0-or-later
/*
 * A weston module that lets the end-to-end tests use the compositor the way a person does and
 * look at what it shows, as the X tools do on an X screen:
 *
 * - a seat of its own with a pointer and a keyboard, fed through weston's own input path
 *   (what a real mouse and keyboard feed), so the program under test gets real Wayland input;
 * - the top-level windows with their owner's process id, place, size, state, title and the
 *   order in which their surfaces were made;
 * - whether the pointer shows;
 * - pixels of the screen, read from the output the way weston's screenshooter reads them;
 * - the screen's size; a window put in a place, as dragging it there would; a resize request to
 *   a window, as an interactive resize sends it; a request to close, as a panel's close sends it;
 * - a window put into full screen or taken out of it by the compositor, as its own shortcut does;
 * - the idle-inhibit protocol, which this weston lacks, recording which windows hold an
 *   inhibitor: it stands for the desktop's idle handling.
 *
 * It listens on the Unix socket named by KESTROW_WESTON_PROBE. Each request is one line; each
 * answer is one line, "ok ..." or "error ...".
 */

#define _GNU_SOURCE /* accept4 */

#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>

#include "idle-inhibit-unstable-v1-server-protocol.h"

#include <errno.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-server-core.h>

/* weston's input entry points: exported by libweston, declared in a header it keeps private. */
void notify_motion_absolute(struct weston_seat *seat, const struct timespec *time, double x,
                            double y);
void notify_button(struct weston_seat *seat, const struct timespec *time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);
void notify_pointer_frame(struct weston_seat *seat);
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *ec,
                      const char *seat_name);
void weston_seat_init_pointer(struct weston_seat *seat);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);

struct probe {
    struct weston_compositor *compositor;
    struct weston_seat seat;
    int listen_fd;
    struct wl_list inhibitors; /* struct inhibitor::link */
    struct wl_listener surface_made;
    struct wl_list births; /* struct birth::link */
    unsigned long surfaces_made;
};

struct connection {
    struct probe *probe;
    int fd;
    struct wl_event_source *source;
    char buffer[4096];
    size_t used;
};

struct inhibitor {
    struct wl_list link;
    struct wl_resource *resource;
    struct wl_resource *surface; /* the wl_surface it keeps awake */
};

/* When a surface was made, counted over all clients. A client's object ids are no such
 * order: it gives a new object the id of one it destroyed before. */
struct birth {
    struct wl_list link;
    struct weston_surface *surface;
    unsigned long order;
    struct wl_listener gone;
};

/* ---- idle inhibition ---- */

static void inhibitor_destroy_request(struct wl_client *client, struct wl_resource *resource) {
    (void)client;
    wl_resource_destroy(resource);
}

static const struct zwp_idle_inhibitor_v1_interface inhibitor_implementation = {
    inhibitor_destroy_request,
};

static void inhibitor_gone(struct wl_resource *resource) {
    struct inhibitor *inhibitor = wl_resource_get_user_data(resource);
    wl_list_remove(&inhibitor->link);
    free(inhibitor);
}

static void manager_destroy_request(struct wl_client *client, struct wl_resource *resource) {
    (void)client;
    wl_resource_destroy(resource);
}

static void manager_create_inhibitor(struct wl_client *client, struct wl_resource *resource,
                                     uint32_t id, struct wl_resource *surface) {
    struct probe *probe = wl_resource_get_user_data(resource);
    struct inhibitor *inhibitor = calloc(1, sizeof *inhibitor);
    if (!inhibitor) {
        wl_client_post_no_memory(client);
        return;
    }
    inhibitor->resource = wl_resource_create(client, &zwp_idle_inhibitor_v1_interface,
                                             wl_resource_get_version(resource), id);
    if (!inhibitor->resource) {
        free(inhibitor);
        wl_client_post_no_memory(client);
        return;
    }
    inhibitor->surface = surface;
    wl_list_insert(&probe->inhibitors, &inhibitor->link);
    wl_resource_set_implementation(inhibitor->resource, &inhibitor_implementation, inhibitor,
                                   inhibitor_gone);
}

static const struct zwp_idle_inhibit_manager_v1_interface manager_implementation = {
    manager_destroy_request,
    manager_create_inhibitor,
};

static void bind_manager(struct wl_client *client, void *data, uint32_t version, uint32_t id) {
    struct wl_resource *resource =
        wl_resource_create(client, &zwp_idle_inhibit_manager_v1_interface, version, id);
    if (!resource) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(resource, &manager_implementation, data, NULL);
}

static int inhibitors_on(struct probe *probe, struct weston_surface *surface) {
    int count = 0;
    struct inhibitor *inhibitor;
    wl_list_for_each(inhibitor, &probe->inhibitors, link) {
        if (inhibitor->surface == surface->resource)
            ++count;
    }
    return count;
}

/* ---- the order surfaces were made in ---- */

static void birth_gone(struct wl_listener *listener, void *data) {
    (void)data;
    struct birth *birth = wl_container_of(listener, birth, gone);
    wl_list_remove(&birth->link);
    wl_list_remove(&birth->gone.link);
    free(birth);
}

static void surface_made(struct wl_listener *listener, void *data) {
    struct probe *probe = wl_container_of(listener, probe, surface_made);
    struct weston_surface *surface = data;
    struct birth *birth = calloc(1, sizeof *birth);
    if (!birth)
        return;
    birth->surface = surface;
    birth->order = ++probe->surfaces_made;
    birth->gone.notify = birth_gone;
    wl_signal_add(&surface->destroy_signal, &birth->gone);
    wl_list_insert(&probe->births, &birth->link);
}

static unsigned long birth_of(struct probe *probe, struct weston_surface *surface) {
    struct birth *birth;
    wl_list_for_each(birth, &probe->births, link) {
        if (birth->surface == surface)
            return birth->order;
    }
    return 0;
}

/* ---- requests ---- */

static void reply(struct connection *c, const char *text) {
    size_t left = strlen(text);
    while (left > 0) {
        /* No SIGPIPE for weston when the test has given up on an answer and gone. */
        ssize_t n = send(c->fd, text, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        left -= (size_t)n;
    }
}

/* The top-level windows, one record each, separated by ASCII record separators:
 * id pid x y width height fullscreen maximized activated inhibitors made title
 * where id is the window's surface, unique within its client while it lives, and made counts
 * the surfaces made before it and it. */
static void list_windows(struct connection *c) {
    struct probe *probe = c->probe;
    char *text = NULL;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    if (!out) {
        reply(c, "error no memory\n");
        return;
    }
    fputs("ok", out);
    struct weston_view *view;
    int first = 1;
    wl_list_for_each(view, &probe->compositor->view_list, link) {
        struct weston_desktop_surface *window = weston_surface_get_desktop_surface(view->surface);
        if (!window || !weston_surface_is_mapped(view->surface))
            continue;
        struct weston_geometry g = weston_desktop_surface_get_geometry(window);
        const char *title = weston_desktop_surface_get_title(window);
        fprintf(out, "%s%u %d %d %d %d %d %d %d %d %d %lu %s", first ? " " : "\x1e",
                wl_resource_get_id(view->surface->resource),
                (int)weston_desktop_surface_get_pid(window), (int)(view->geometry.x + g.x),
                (int)(view->geometry.y + g.y), g.width, g.height,
                weston_desktop_surface_get_fullscreen(window),
                weston_desktop_surface_get_maximized(window),
                weston_desktop_surface_get_activated(window), inhibitors_on(probe, view->surface),
                birth_of(probe, view->surface), title ? title : "");
        first = 0;
    }
    fputc('\n', out);
    fclose(out);
    reply(c, text);
    free(text);
}

/* Writes a rectangle of the screen as a binary PPM file. */
static void capture(struct connection *c, int x, int y, int width, int height, const char *path) {
    struct weston_compositor *compositor = c->probe->compositor;
    struct weston_output *output =
        wl_list_empty(&compositor->output_list)
            ? NULL
            : wl_container_of(compositor->output_list.next, output, link);
    if (!output || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        x + width > output->current_mode->width || y + height > output->current_mode->height) {
        reply(c, "error outside the screen\n");
        return;
    }
    uint32_t *pixels = malloc((size_t)width * (size_t)height * 4);
    if (!pixels) {
        reply(c, "error no memory\n");
        return;
    }
    if (compositor->renderer->read_pixels(output, PIXMAN_a8r8g8b8, pixels, (uint32_t)x, (uint32_t)y,
                                          width, height) < 0) {
        free(pixels);
        reply(c, "error the screen cannot be read\n");
        return;
    }
    FILE *file = fopen(path, "wb");
    if (!file) {
        free(pixels);
        reply(c, "error cannot write the picture\n");
        return;
    }
    fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (size_t i = 0; i < (size_t)width * (size_t)height; ++i) {
        const unsigned char rgb[3] = {(pixels[i] >> 16) & 0xff, (pixels[i] >> 8) & 0xff,
                                      pixels[i] & 0xff};
        fwrite(rgb, 1, 3, file);
    }
    fclose(file);
    free(pixels);
    reply(c, "ok\n");
}

/* Whether the pointer shows: a client hides it by giving it no picture. */
static void pointer_state(struct connection *c) {
    struct weston_pointer *pointer = weston_seat_get_pointer(&c->probe->seat);
    reply(c, pointer && pointer->sprite ? "ok shown\n" : "ok hidden\n");
}

static void screen_size(struct connection *c) {
    struct weston_compositor *compositor = c->probe->compositor;
    if (wl_list_empty(&compositor->output_list)) {
        reply(c, "error no screen\n");
        return;
    }
    struct weston_output *output = wl_container_of(compositor->output_list.next, output, link);
    char text[64];
    snprintf(text, sizeof text, "ok %d %d\n", output->width, output->height);
    reply(c, text);
}

static void resize_window(struct connection *c, int pid, int width, int height) {
    struct weston_view *view;
    wl_list_for_each(view, &c->probe->compositor->view_list, link) {
        struct weston_desktop_surface *window = weston_surface_get_desktop_surface(view->surface);
        if (window && weston_desktop_surface_get_pid(window) == pid) {
            weston_desktop_surface_set_size(window, width, height);
            reply(c, "ok\n");
            return;
        }
    }
    reply(c, "error no such window\n");
}

/* Puts a window's top-left corner (with its frame) at a place, as dragging it there would. */
static void place_window(struct connection *c, int pid, int x, int y) {
    struct weston_view *view;
    wl_list_for_each(view, &c->probe->compositor->view_list, link) {
        struct weston_desktop_surface *window = weston_surface_get_desktop_surface(view->surface);
        if (window && weston_desktop_surface_get_pid(window) == pid) {
            const struct weston_geometry g = weston_desktop_surface_get_geometry(window);
            weston_view_set_position(view, (float)(x - g.x), (float)(y - g.y));
            /* At once, not with the next repaint: the pointer finds the window where it now
             * is from the next input on. */
            weston_view_update_transform(view);
            weston_view_schedule_repaint(view);
            reply(c, "ok\n");
            return;
        }
    }
    reply(c, "error no such window\n");
}

/* Asks a window to close, as a panel's or a window menu's close does: the window is named by
 * its owner's process id and its surface, as the window list gives them. */
static void close_window(struct connection *c, int pid, unsigned surface) {
    struct weston_view *view;
    wl_list_for_each(view, &c->probe->compositor->view_list, link) {
        struct weston_desktop_surface *window = weston_surface_get_desktop_surface(view->surface);
        if (window && weston_desktop_surface_get_pid(window) == pid &&
            wl_resource_get_id(view->surface->resource) == surface) {
            weston_desktop_surface_close(window);
            reply(c, "ok\n");
            return;
        }
    }
    reply(c, "error no such window\n");
}

/* Puts a window into full screen or takes it out, as the compositor's own shortcut would: the
 * window is told its new state and size (the screen's, or its own choice), and the shell
 * follows once the window has taken it. */
static void fullscreen_window(struct connection *c, int pid, int on) {
    struct weston_compositor *compositor = c->probe->compositor;
    struct weston_view *view;
    wl_list_for_each(view, &compositor->view_list, link) {
        struct weston_desktop_surface *window = weston_surface_get_desktop_surface(view->surface);
        if (window && weston_desktop_surface_get_pid(window) == pid) {
            struct weston_output *output =
                wl_list_empty(&compositor->output_list)
                    ? NULL
                    : wl_container_of(compositor->output_list.next, output, link);
            weston_desktop_surface_set_fullscreen(window, on != 0);
            if (on && output)
                weston_desktop_surface_set_size(window, output->width, output->height);
            else
                weston_desktop_surface_set_size(window, 0, 0);
            reply(c, "ok\n");
            return;
        }
    }
    reply(c, "error no such window\n");
}

/* Feeds one stroke, "code:state code:state ...", as a whole. The client reads its presses and
 * releases together, so a test process that stalls between them cannot make the client's key
 * repeat (a timer of its own, on Wayland) type a key twice. */
static bool press_keys(struct weston_seat *seat, const struct timespec *now, const char *list) {
    int code, state, used;
    for (const char *at = list; *at;) {
        if (sscanf(at, " %d:%d%n", &code, &state, &used) != 2)
            return false;
        notify_key(seat, now, (uint32_t)code,
                   state ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED,
                   STATE_UPDATE_AUTOMATIC);
        at += used;
        while (*at == ' ')
            ++at;
    }
    return true;
}

static void handle_request(struct connection *c, const char *line) {
    struct weston_seat *seat = &c->probe->seat;
    struct timespec now;
    weston_compositor_get_time(&now);
    double x, y;
    int a, b, w, h;
    unsigned u;
    char path[1024];
    if (sscanf(line, "move %lf %lf", &x, &y) == 2) {
        notify_motion_absolute(seat, &now, x, y);
        notify_pointer_frame(seat);
    } else if (sscanf(line, "button %d %d", &a, &b) == 2) {
        notify_button(seat, &now, a,
                      b ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        notify_pointer_frame(seat);
    } else if (strncmp(line, "keys ", 5) == 0) {
        if (!press_keys(seat, &now, line + 5)) {
            reply(c, "error bad keys\n");
            return;
        }
    } else if (strcmp(line, "pointer") == 0) {
        pointer_state(c);
        return;
    } else if (strcmp(line, "screen") == 0) {
        screen_size(c);
        return;
    } else if (strcmp(line, "windows") == 0) {
        list_windows(c);
        return;
    } else if (sscanf(line, "capture %d %d %d %d %1023s", &a, &b, &w, &h, path) == 5) {
        capture(c, a, b, w, h, path);
        return;
    } else if (sscanf(line, "place %d %d %d", &a, &w, &h) == 3) {
        place_window(c, a, w, h);
        return;
    } else if (sscanf(line, "fullscreen %d %d", &a, &b) == 2) {
        fullscreen_window(c, a, b);
        return;
    } else if (sscanf(line, "resize %d %d %d", &a, &w, &h) == 3) {
        resize_window(c, a, w, h);
        return;
    } else if (sscanf(line, "close %d %u", &a, &u) == 2) {
        close_window(c, a, u);
        return;
    } else {
        reply(c, "error unknown request\n");
        return;
    }
    reply(c, "ok\n");
}

static void close_connection(struct connection *c) {
    wl_event_source_remove(c->source);
    close(c->fd);
    free(c);
}

static int on_readable(int fd, uint32_t mask, void *data) {
    struct connection *c = data;
    (void)mask;
    ssize_t n = read(fd, c->buffer + c->used, sizeof c->buffer - c->used - 1);
    if (n <= 0) {
        close_connection(c);
        return 0;
    }
    c->used += (size_t)n;
    c->buffer[c->used] = '\0';
    char *end;
    while ((end = strchr(c->buffer, '\n')) != NULL) {
        *end = '\0';
        handle_request(c, c->buffer);
        const size_t consumed = (size_t)(end - c->buffer) + 1;
        memmove(c->buffer, end + 1, c->used - consumed + 1);
        c->used -= consumed;
    }
    if (c->used == sizeof c->buffer - 1) /* a line longer than any request */
        close_connection(c);
    return 0;
}

static int on_connection(int fd, uint32_t mask, void *data) {
    struct probe *probe = data;
    (void)mask;
    int client = accept4(fd, NULL, NULL, SOCK_CLOEXEC);
    if (client < 0)
        return 0;
    struct connection *c = calloc(1, sizeof *c);
    if (!c) {
        close(client);
        return 0;
    }
    c->probe = probe;
    c->fd = client;
    c->source = wl_event_loop_add_fd(wl_display_get_event_loop(probe->compositor->wl_display),
                                     client, WL_EVENT_READABLE, on_readable, c);
    if (!c->source) {
        close(client);
        free(c);
    }
    return 0;
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[]) {
    (void)argc;
    (void)argv;
    const char *path = getenv("KESTROW_WESTON_PROBE");
    if (!path || strlen(path) >= sizeof(((struct sockaddr_un *)0)->sun_path)) {
        weston_log("probe: KESTROW_WESTON_PROBE must name a socket path\n");
        return -1;
    }
    struct probe *probe = calloc(1, sizeof *probe);
    if (!probe)
        return -1;
    probe->compositor = compositor;
    wl_list_init(&probe->inhibitors);
    wl_list_init(&probe->births);
    probe->surface_made.notify = surface_made;
    wl_signal_add(&compositor->create_surface_signal, &probe->surface_made);

    weston_seat_init(&probe->seat, compositor, "probe");
    weston_seat_init_pointer(&probe->seat);
    if (weston_seat_init_keyboard(&probe->seat, NULL) < 0)
        return -1;

    if (!wl_global_create(compositor->wl_display, &zwp_idle_inhibit_manager_v1_interface, 1, probe,
                          bind_manager))
        return -1;

    struct sockaddr_un address = {.sun_family = AF_UNIX};
    strcpy(address.sun_path, path);
    unlink(path);
    probe->listen_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe->listen_fd < 0 ||
        bind(probe->listen_fd, (struct sockaddr *)&address, sizeof address) < 0 ||
        listen(probe->listen_fd, 8) < 0) {
        weston_log("probe: cannot listen on %s: %s\n", path, strerror(errno));
        return -1;
    }
    if (!wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display), probe->listen_fd,
                              WL_EVENT_READABLE, on_connection, probe))
        return -1;
    weston_log("probe: listening on %s\n", path);
    return 0;
}
