#include "app/reports/ReportProperty.h"

#include <gtest/gtest.h>

namespace VWDRPL_PRIVATE {
namespace {

PropertyPtr Node(const char* name)
{
    return PropertyPtr(new PropertyComposite(name));
}

class ReportPropertyTest : public testing::Test {
protected:
    void SetUp() override { ResetReportRootForTests(); }
    void TearDown() override { ResetReportRootForTests(); }
};

TEST_F(ReportPropertyTest, GetSelfFindsTheParentsOwnPointer)
{
    PropertyPtr parent = Node("Device");
    PropertyPtr child = Node("MetaProperty");
    parent->AddChild(child);
    EXPECT_EQ(child->GetSelf().get(), child.get());
    EXPECT_TRUE(child->HasParent());
}

TEST_F(ReportPropertyTest, DetachedNodesAnswerWithTheReportRoot)
{
    PropertyPtr detached = Node("MetaProperty");
    // No root yet: one without a name is made.
    PropertyPtr self = detached->GetSelf();
    ASSERT_TRUE(self);
    EXPECT_NE(self.get(), detached.get());
    EXPECT_EQ(self->GetName(), "");
    EXPECT_EQ(self.get(), GetReportRoot("").get());

    // The parent of a child whose parent is detached is that root, not the
    // parent.
    PropertyPtr parent = Node("Device");
    PropertyPtr child = Node("MetaProperty");
    parent->AddChild(child);
    EXPECT_EQ(child->GetParent().get(), GetReportRoot("").get());
    EXPECT_FALSE(Node("X")->GetParent());
}

TEST_F(ReportPropertyTest, ReportRootIsReplacedOnlyByANamedRequest)
{
    auto first = GetReportRoot("KDXReport");
    EXPECT_EQ(first->GetName(), "KDXReport");
    EXPECT_EQ(GetReportRoot("").get(), first.get());
    auto second = GetReportRoot("KDXReport");
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(GetReportRoot("").get(), second.get());
}

TEST_F(ReportPropertyTest, AChildAttachedTwiceStandsTwice)
{
    PropertyPtr parent = Node("Device");
    PropertyPtr child = Node("MetaProperty");
    EXPECT_TRUE(parent->AddChild(child));
    EXPECT_TRUE(parent->AddChild(child));
    int count = 0;
    for (PropertyIterator it = parent->ChildrenBegin(); it != parent->ChildrenEnd(); ++it)
        ++count;
    EXPECT_EQ(count, 2);
}

TEST_F(ReportPropertyTest, ChildrenOutlivingTheirParentForgetIt)
{
    PropertyPtr child = Node("MetaProperty");
    {
        PropertyPtr parent = Node("Device");
        parent->AddChild(child);
    }
    EXPECT_FALSE(child->HasParent());
}

TEST_F(ReportPropertyTest, DisplayValue)
{
    PropertyPtr node = Node("MetaProperty");
    EXPECT_EQ(DisplayValue(node), "empty");
    node->SetAttribute("metaValue", "Warning");
    EXPECT_EQ(DisplayValue(node), "empty");
    node->SetAttribute("value", "ATTR_VALUE_STATUS_WARNING");
    EXPECT_EQ(DisplayValue(node), "Warning (ATTR_VALUE_STATUS_WARNING)");
    node->SetAttribute("metaValue", "");
    EXPECT_EQ(DisplayValue(node), "ATTR_VALUE_STATUS_WARNING");
    // Set to empty and absent read the same.
    node->SetAttribute("value", "");
    EXPECT_EQ(DisplayValue(node), "empty");
    EXPECT_EQ(node->GetAttribute("never set"), "");
}

TEST_F(ReportPropertyTest, ReplaceAllGoesOnAfterTheInsertedText)
{
    EXPECT_EQ(ReplaceAll("a & b &amp; c", "&", "&amp;"), "a &amp; b &amp;amp; c");
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

} // namespace
} // namespace VWDRPL_PRIVATE
