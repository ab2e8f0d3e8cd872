/*
 * Opens the plug-in's X11 UI through suil inside a plain X window and keeps it running. The
 * constructor makes the window, picks the first UI that suil can embed, builds the feature list
 * and creates the UI; a failure on the way leaves ui null, which the other methods check for. The
 * UI gets time to work through idleFor, so a caller runs that before looking at sizes. The widget
 * queries ask the X server about the UI's own window.
 */
#include "Lv2Editor.h"

#include <lv2/instance-access/instance-access.h>

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace lv2host
{
namespace
{
// The class holds the display as a void pointer, so its header does not need Xlib.h; this turns it
// back.
Display* xDisplay (void* display)
{
    return static_cast<Display*> (display);
}

} // namespace

bool displayIsAvailable()
{
    auto* display = XOpenDisplay (nullptr);

    if (display != nullptr)
        XCloseDisplay (display);

    return display != nullptr;
}

// Holds references to the world and the instance, so both must outlive this object. After an early
// return the destructor still releases what had been created by then.
EditorWindow::EditorWindow (World& worldToUse, Instance& instanceToUse) : world (worldToUse), instance (instanceToUse)
{
    const auto* plugin = world.vexmora();
    display = XOpenDisplay (nullptr);

    if (plugin == nullptr || display == nullptr || ! instance.isValid())
        return;

    // The host's own window, which the UI embeds itself in.
    auto* d = xDisplay (display);
    window = XCreateSimpleWindow (d, DefaultRootWindow (d), 40, 40, 640, 360, 0, 0, 0);
    XSelectInput (d, window, StructureNotifyMask);
    XMapWindow (d, window);
    // Xlib buffers requests. The window has to reach the server before the UI, which may use a
    // connection of its own, embeds itself in it.
    XFlush (d);

    const LilvUI* chosen = nullptr;
    const LilvNode* chosenType = nullptr;
    const auto x11 = world.uri (LV2_UI__X11UI);
    auto* uis = lilv_plugin_get_uis (plugin);

    LILV_FOREACH (uis, entry, uis)
    {
        const auto* candidate = lilv_uis_get (uis, entry);

        // The first UI with a non-zero support level wins, and chosenType is set to the type it
        // was matched with. Both pointers belong to the UI collection.
        if (lilv_ui_is_supported (candidate, suil_ui_supported, x11.get(), &chosenType) != 0)
        {
            chosen = candidate;
            break;
        }
    }

    if (chosen == nullptr)
    {
        lilv_uis_free (uis);
        return;
    }

    // The UI keeps this pointer, and the feature list points at members of this object, so the
    // object must stay at its address while the UI is open.
    resize.handle = this;
    resize.ui_resize = [] (LV2UI_Feature_Handle handle, int width, int height) {
        auto& self = *static_cast<EditorWindow*> (handle);
        self.requested = { width, height };
        // Uses the size just recorded, so requestedSize and the host's window follow the same
        // request. The 0 returned below reports success to the UI.
        XResizeWindow (xDisplay (self.display), self.window, (unsigned int) width, (unsigned int) height);
        return 0;
    };

    featureStorage = { { LV2_URID__map, world.urids().mapData() },
                       { LV2_URID__unmap, world.urids().unmapData() },
                       { LV2_UI__parent, reinterpret_cast<void*> (window) },
                       { LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle (instance.get()) },
                       { LV2_UI__idleInterface, nullptr },
                       { LV2_UI__resize, &resize } };

    for (auto& feature : featureStorage)
        features.push_back (&feature);

    // LV2 feature lists end with a null pointer. The storage is filled completely before its
    // addresses are taken, since growing it afterwards would move the entries.
    features.push_back (nullptr);

    // The UI talks to the processor directly; it has nothing to write to the ports.
    host = suil_host_new ([] (SuilController, uint32_t, uint32_t, uint32_t, const void*) {}, nullptr, nullptr, nullptr);
    ui = suil_instance_new (host, this, LV2_UI__X11UI, lilv_node_as_uri (lilv_plugin_get_uri (plugin)),
                            lilv_node_as_uri (lilv_ui_get_uri (chosen)), lilv_node_as_uri (chosenType),
                            fileOf (lilv_ui_get_bundle_uri (chosen)).getFullPathName().toRawUTF8(),
                            fileOf (lilv_ui_get_binary_uri (chosen)).getFullPathName().toRawUTF8(), features.data());
    // Freed after the UI is created, because chosen and chosenType point into this collection.
    lilv_uis_free (uis);
}

// Goes from the inside out: the UI before the window it is embedded in, and the connection last,
// as destroying the window still needs it.
EditorWindow::~EditorWindow()
{
    if (ui != nullptr)
        suil_instance_free (ui);

    if (host != nullptr)
        suil_host_free (host);

    if (display != nullptr)
    {
        if (window != 0)
            XDestroyWindow (xDisplay (display), window);

        XCloseDisplay (xDisplay (display));
    }
}

void EditorWindow::idleFor (int milliseconds)
{
    if (ui == nullptr)
        return;

    // Null when the UI offers no idle interface; the loop then just handles the host's events.
    const auto* idle = static_cast<const LV2UI_Idle_Interface*> (suil_instance_extension_data (ui, LV2_UI__idleInterface));
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);

    while (std::chrono::steady_clock::now() < until)
    {
        // Takes the waiting events off the queue and drops them. XPending also sends buffered
        // requests, such as the resize made in ui_resize.
        while (XPending (xDisplay (display)) > 0)
        {
            XEvent event;
            XNextEvent (xDisplay (display), &event);
        }

        if (idle != nullptr)
            idle->idle (suil_instance_get_handle (ui));

        // With 15 ms of sleep, a call for 400 ms makes at most 27 rounds.
        std::this_thread::sleep_for (std::chrono::milliseconds (15));
    }
}

juce::Rectangle<int> EditorWindow::widgetBounds() const
{
    // For an X11 UI the widget pointer carries a window ID, not an address. It is 0 when no UI was
    // created.
    const auto widget = (Window) reinterpret_cast<uintptr_t> (ui != nullptr ? suil_instance_get_widget (ui) : nullptr);
    XWindowAttributes attributes {};

    if (widget == 0 || XGetWindowAttributes (xDisplay (display), widget, &attributes) == 0)
        return {};

    // The position is relative to the parent window; widgetScreenPosition gives the one on the
    // screen.
    return { attributes.x, attributes.y, attributes.width, attributes.height };
}

juce::Point<int> EditorWindow::widgetScreenPosition() const
{
    const auto widget = (Window) reinterpret_cast<uintptr_t> (ui != nullptr ? suil_instance_get_widget (ui) : nullptr);
    auto* d = xDisplay (display);
    int x = 0, y = 0;
    Window child = 0;

    // Translates the widget's own corner (0, 0) into root window coordinates. Without a widget the
    // result is (0, 0).
    if (widget == 0 || ! XTranslateCoordinates (d, widget, DefaultRootWindow (d), 0, 0, &x, &y, &child))
        return {};

    return { x, y };
}

bool EditorWindow::widgetIsInsideHostWindow() const
{
    const auto widget = (Window) reinterpret_cast<uintptr_t> (ui != nullptr ? suil_instance_get_widget (ui) : nullptr);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int numChildren = 0;

    if (widget == 0 || XQueryTree (xDisplay (display), widget, &root, &parent, &children, &numChildren) == 0)
        return false;

    // XQueryTree allocates the list of children, which is not needed here but must be freed by the
    // caller.
    if (children != nullptr)
        XFree (children);

    // True for a direct child of the host's window; a widget nested deeper would give false.
    return parent == window;
}
} // namespace lv2host
