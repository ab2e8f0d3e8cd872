/*
 * Checks what the plug-in's LV2 data tells a host: identity, bundle location, required features,
 * parameters and ports. Each test opens its own lv2host::World, stops if the plug-in is not found
 * there, and then queries the data through lilv. The helpers copy lilv's answers into standard
 * sets, strings and numbers, so nodes can be freed at once and comparisons don't depend on order.
 * No test here creates an lv2host::Instance, so a failure points at the data or the bundle and not
 * at the sound.
 */
#include "HostedCommon.h"
#include "Lv2Host.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>
#include <lv2/ui/ui.h>

#include <gtest/gtest.h>

#include <set>

namespace
{
// The set drops order and duplicates. The nodes stay the caller's to free, and a null collection,
// lilv's form of "no match", gives an empty set.
std::set<std::string> urisOf (const LilvNodes* nodes)
{
    std::set<std::string> uris;

    LILV_FOREACH (nodes, entry, nodes)
        uris.insert (lilv_node_as_uri (lilv_nodes_get (nodes, entry)));

    return uris;
}

/** The objects of (subject, predicate, *) in the plug-in's data. */
std::set<std::string> objectsOf (const lv2host::World& world, const char* subject, const char* predicate)
{
    const auto s = world.uri (subject);
    const auto p = world.uri (predicate);
    auto* nodes = lilv_world_find_nodes (world.get(), s.get(), p.get(), nullptr);
    // The URIs are copied into strings here, so the collection can be freed before returning.
    auto uris = urisOf (nodes);
    lilv_nodes_free (nodes);
    return uris;
}

// Gives an empty string when there is no such statement, so a missing label or range fails the
// comparison instead of crashing the test.
std::string stringOf (const lv2host::World& world, const std::string& subject, const char* predicate)
{
    const auto s = world.uri (subject.c_str());
    const auto p = world.uri (predicate);
    auto* value = lilv_world_get (world.get(), s.get(), p.get(), nullptr);
    // The characters belong to the node, so they must be copied before the node is freed.
    const std::string text = value != nullptr ? lilv_node_as_string (value) : "";
    lilv_node_free (value);
    return text;
}

// Gives -1 for a missing value. That lies outside the 0 to 1 range the callers expect, so an
// absent minimum can't pass for a minimum of 0.
float floatOf (const lv2host::World& world, const std::string& subject, const char* predicate)
{
    const auto s = world.uri (subject.c_str());
    const auto p = world.uri (predicate);
    auto* value = lilv_world_get (world.get(), s.get(), p.get(), nullptr);
    const auto number = value != nullptr ? lilv_node_as_float (value) : -1.0f;
    lilv_node_free (value);
    return number;
}

// True for a listed folder itself and for anything below it at any depth. isAChildOf is false for
// the folder itself, hence the second comparison; an empty list gives false.
bool isWithin (const juce::File& file, const juce::StringArray& folders)
{
    for (const auto& folder : folders)
        if (file.isAChildOf (juce::File (folder)) || file == juce::File (folder))
            return true;

    return false;
}
} // namespace

TEST (HostedLv2, FindsOneEffectByTallowfenWhereItWasAskedToLook)
{
    lv2host::World world;
    const auto* plugin = world.vexmora();
    ASSERT_NE (plugin, nullptr) << "looked in " << world.searchedFolders().joinIntoString (":");
    // Printed on success too, so that a log shows which installed bundle was tested.
    std::cout << "[ bundle ] " << world.bundle().getFullPathName() << std::endl;

    EXPECT_TRUE (lilv_plugin_verify (plugin));
    EXPECT_TRUE (isWithin (world.bundle(), world.searchedFolders())) << world.bundle().getFullPathName();
    EXPECT_EQ (world.bundle().getFileName(), "Vexmora.lv2");

    // These getters hand over new nodes, which the Node wrapper frees. A null result means that
    // the data has no such entry.
    const auto name = lv2host::Node (lilv_plugin_get_name (plugin), lilv_node_free);
    const auto author = lv2host::Node (lilv_plugin_get_author_name (plugin), lilv_node_free);
    const auto email = lv2host::Node (lilv_plugin_get_author_email (plugin), lilv_node_free);
    const auto homepage = lv2host::Node (lilv_plugin_get_author_homepage (plugin), lilv_node_free);
    ASSERT_NE (name, nullptr);
    ASSERT_NE (author, nullptr);
    EXPECT_STREQ (lilv_node_as_string (name.get()), "Vexmora");
    EXPECT_STREQ (lilv_node_as_string (author.get()), "Tallowfen");

    // The maker has no website and no address; hosts must not be shown the bundle's own files instead.
    EXPECT_EQ (email, nullptr) << lilv_node_as_string (email.get());
    // The message is built only when the expectation fails, so the node is read only when there is
    // one.
    EXPECT_EQ (homepage, nullptr) << lilv_node_as_string (homepage.get());

    EXPECT_STREQ (lilv_node_as_uri (lilv_plugin_class_get_uri (lilv_plugin_get_class (plugin))), LV2_CORE__Plugin);
    // The binary must lie in the same bundle as the data, or the data would describe a library
    // from elsewhere.
    const auto binary = lv2host::fileOf (lilv_plugin_get_library_uri (plugin));
    EXPECT_TRUE (binary.isAChildOf (world.bundle())) << binary.getFullPathName();
}

TEST (HostedLv2, NeedsOnlyFeaturesThatHostsProvide)
{
    lv2host::World world;
    ASSERT_NE (world.vexmora(), nullptr);

    // What this host provides, as Ardour, Carla, Qtractor and jalv do.
    const std::set<std::string> provided { LV2_URID__map, LV2_URID__unmap, LV2_OPTIONS__options, LV2_BUF_SIZE__boundedBlockLength };
    auto* required = lilv_plugin_get_required_features (world.vexmora());

    // Checked in one direction only: each required feature must be provided, while a provided
    // feature that the plug-in doesn't require is fine.
    for (const auto& feature : urisOf (required))
        EXPECT_EQ (provided.count (feature), 1u) << feature;

    lilv_nodes_free (required);

    const auto uiProvided = std::set<std::string> { LV2_URID__map, LV2_URID__unmap, LV2_UI__parent, LV2_INSTANCE_ACCESS_URI,
                                                    LV2_UI__idleInterface, LV2_UI__resize };
    auto* uis = lilv_plugin_get_uis (world.vexmora());
    ASSERT_EQ (lilv_uis_size (uis), 1u);
    // The UI is owned by the collection, so uis may be freed only after the last use of ui below.
    const auto* ui = lilv_uis_get (uis, lilv_uis_begin (uis));
    const auto x11 = world.uri (LV2_UI__X11UI);
    EXPECT_TRUE (lilv_ui_is_a (ui, x11.get()));
    // The UI and the processor must come from one shared library. Both URIs are borrowed from lilv
    // and must not be freed here.
    EXPECT_TRUE (lilv_node_equals (lilv_ui_get_binary_uri (ui), lilv_plugin_get_library_uri (world.vexmora())));

    // A UI's description may sit in a data file that lilv reads only on request. Unless it is
    // loaded first, the query below could come back empty and the loop would pass without checking
    // anything.
    lilv_world_load_resource (world.get(), lilv_ui_get_uri (ui));
    for (const auto& feature : objectsOf (world, lilv_node_as_uri (lilv_ui_get_uri (ui)), LV2_CORE__requiredFeature))
        EXPECT_EQ (uiProvided.count (feature), 1u) << feature;

    lilv_uis_free (uis);
}

TEST (HostedLv2, PublishesTheSixParametersAsPatchPropertiesNotControlPorts)
{
    lv2host::World world;
    ASSERT_NE (world.vexmora(), nullptr);

    std::set<std::string> expected;
    for (const auto* id : hosted::parameterIds)
        expected.insert (lv2host::parameterUri (id));

    // As hosts do, through the plug-in, which loads its data on first use.
    for (const auto* predicate : { LV2_PATCH__writable, LV2_PATCH__readable })
    {
        auto* values = lilv_plugin_get_value (world.vexmora(), world.uri (predicate).get());
        // Comparing whole sets catches a missing parameter as well as an extra one.
        EXPECT_EQ (urisOf (values), expected) << predicate;
        lilv_nodes_free (values);
    }

    // These lookups go straight to the world and don't make lilv load the plug-in's data, so they
    // come after the queries above. Ids and names are paired by index and must keep the same
    // order.
    for (size_t i = 0; i < hosted::parameterIds.size(); ++i)
    {
        const auto uri = lv2host::parameterUri (hosted::parameterIds[i]);
        SCOPED_TRACE (uri);
        EXPECT_EQ (stringOf (world, uri, "http://www.w3.org/2000/01/rdf-schema#label"), hosted::parameterNames[i]);
        EXPECT_EQ (stringOf (world, uri, "http://www.w3.org/2000/01/rdf-schema#range"), LV2_ATOM__Float);
        EXPECT_EQ (floatOf (world, uri, LV2_CORE__minimum), 0.0f);
        EXPECT_EQ (floatOf (world, uri, LV2_CORE__maximum), 1.0f);
        EXPECT_EQ (floatOf (world, uri, LV2_CORE__default), 0.0f);
    }

    // Ports: stereo audio in and out, the control sequences, and only designated control ports.
    const auto* plugin = world.vexmora();
    const lv2host::PortVocabulary v (world);
    // Counts the ports that belong to all the listed classes at once; the null ends the argument
    // list.
    EXPECT_EQ (lilv_plugin_get_num_ports_of_class (plugin, v.audio.get(), v.input.get(), nullptr), 2u);
    EXPECT_EQ (lilv_plugin_get_num_ports_of_class (plugin, v.audio.get(), v.output.get(), nullptr), 2u);

    const auto position = world.uri (LV2_TIME__Position);
    const auto message = world.uri (LV2_PATCH__Message);
    // Found by its designation and not by index or symbol, the way a host finds the port for its
    // messages. Tempo and parameter changes must both be accepted on this one port.
    const auto* controlInput = lilv_plugin_get_port_by_designation (plugin, v.input.get(), world.uri (LV2_CORE__control).get());
    ASSERT_NE (controlInput, nullptr);
    EXPECT_TRUE (lilv_port_is_a (plugin, controlInput, v.atom.get()));
    EXPECT_TRUE (lilv_port_supports_event (plugin, controlInput, position.get()));
    EXPECT_TRUE (lilv_port_supports_event (plugin, controlInput, message.get()));

    for (uint32_t index = 0; index < lilv_plugin_get_num_ports (plugin); ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);

        if (lilv_port_is_a (plugin, port, v.control.get()))
        {
            // A designation tells the host what a control port is for. One without it would appear
            // to users as a further parameter beside the patch properties.
            EXPECT_NE (lv2host::Node (lilv_port_get (plugin, port, v.designation.get()), lilv_node_free), nullptr)
                << lilv_node_as_string (lilv_port_get_symbol (plugin, port));
        }
    }
}
