#include "devicemodel/core/RememberedCast.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Transport {
    virtual ~Transport() = default;
    int sent = 0;
};
struct Node {
    virtual ~Node() = default;
    int id = 0;
};

// Types that place the two bases at different distances, and one without a
// transport at all.
struct NodeFirst : Node, Transport {};
struct TransportFirst : Transport, Node {
    long padding[3] = {};
};
struct NodeOnly : Node {};
template <int N>
struct Numbered : Node, Transport {
    char extra[N] = {};
};

TEST(RememberedCastTest, GivesWhatADynamicCastGivesForEveryTypeAgainAndAgain)
{
    std::vector<std::unique_ptr<Node>> nodes;
    nodes.push_back(std::make_unique<NodeFirst>());
    nodes.push_back(std::make_unique<TransportFirst>());
    nodes.push_back(std::make_unique<NodeOnly>());
    // More types than a thread remembers, so that the first ones are
    // forgotten and found again.
    nodes.push_back(std::make_unique<Numbered<1>>());
    nodes.push_back(std::make_unique<Numbered<2>>());
    nodes.push_back(std::make_unique<Numbered<3>>());
    nodes.push_back(std::make_unique<Numbered<4>>());
    nodes.push_back(std::make_unique<Numbered<5>>());
    nodes.push_back(std::make_unique<Numbered<6>>());
    nodes.push_back(std::make_unique<Numbered<7>>());
    for (int round = 0; round < 3; ++round) {
        for (const auto& node : nodes) {
            Transport* expected = dynamic_cast<Transport*>(node.get());
            EXPECT_EQ(Core::RememberedCast<Transport>(node.get()), expected);
            if (expected != nullptr)
                EXPECT_EQ(Core::RememberedCast<Node>(expected), node.get());
        }
    }
    // A second object of a remembered type is cast from its own address.
    TransportFirst other;
    Node* asNode = &other;
    EXPECT_EQ(Core::RememberedCast<Transport>(asNode), static_cast<Transport*>(&other));
    EXPECT_EQ(Core::RememberedCast<Transport>(static_cast<Node*>(nullptr)), nullptr);
}

} // namespace
