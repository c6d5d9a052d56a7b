/* A seat for the tests' headless Weston: one keyboard and one pointer that no
 * device drives. Weston's headless backend makes none, and without a seat a
 * Wayland client has no keyboard focus (so no active window), no clipboard and
 * no drag and drop. With this seat the shell gives the keyboard to the window
 * it maps, as on a desktop, and wl-copy / wl-paste can reach the selection.
 * Loaded with weston --modules=<this file>. */

#include <libweston/libweston.h>
#include <stdlib.h>

/* libweston exports these to its backends; its installed headers keep them to
 * the backend API, so they are declared here as libweston-10 defines them. */
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *ec, const char *seat_name);
void weston_seat_init_pointer(struct weston_seat *seat);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
void weston_seat_release(struct weston_seat *seat);

struct test_seat {
	struct weston_seat seat;
	struct wl_listener compositor_destroy;
};

static void
compositor_destroyed(struct wl_listener *listener, void *data)
{
	struct test_seat *test = wl_container_of(listener, test, compositor_destroy);

	(void)data;
	wl_list_remove(&test->compositor_destroy.link);
	weston_seat_release(&test->seat);
	free(test);
}

WL_EXPORT int
wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[])
{
	struct test_seat *test = calloc(1, sizeof *test);

	(void)argc;
	(void)argv;
	if (!test)
		return -1;
	weston_seat_init(&test->seat, compositor, "default");
	weston_seat_init_pointer(&test->seat);
	/* The compositor's keymap (evdev rules, us layout: xkb-data). */
	if (weston_seat_init_keyboard(&test->seat, NULL) < 0) {
		weston_seat_release(&test->seat);
		free(test);
		return -1;
	}
	weston_compositor_add_destroy_listener_once(compositor, &test->compositor_destroy, compositor_destroyed);
	return 0;
}
