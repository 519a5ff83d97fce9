/*
 * Checks how two asset types take in their content: a shader variant collection from JSON, and a
 * text asset from either a shared byte buffer or JSON. JSON reaches both through FieldReader, and
 * malformed entries are dropped without an exception.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/FieldReader.h"
#include "platform/engine/ShaderVariantCollection.h"
#include "platform/engine/TextAsset.h"
#include "support/EngineFixture.h"

namespace {

using engine::ShaderVariantCollection;

class PackageAssetsTest : public lunvar::test::EngineTest {};

TEST_F(PackageAssetsTest, ShaderVariantCollectionSkipsMalformedVariants) {
    // Two of the six entries survive. One bad keyword discards its whole variant, while absent
    // keywords simply mean an empty list, as for Fog/Mask.
    const auto json = nlohmann::ordered_json::parse(R"({"variants": [
        {"shader": "Fog/Blur", "keywords": ["HIGH", "SOFT"]},
        {"shader": 3},
        {"keywords": ["LOW"]},
        {"shader": "Fog/Bad", "keywords": ["OK", 1]},
        "Fog/Text",
        {"shader": "Fog/Mask"}]})");
    ShaderVariantCollection collection;
    collection.ReadFields(engine::FieldReader(json));
    const std::vector<ShaderVariantCollection::Variant> expected = {{"Fog/Blur", {"HIGH", "SOFT"}},
                                                                    {"Fog/Mask", {}}};
    EXPECT_EQ(collection.variants(), expected);
    EXPECT_EQ(collection.variantCount(), 2);
    EXPECT_FALSE(collection.isWarmedUp());
    collection.WarmUp();
    collection.WarmUp();
    EXPECT_TRUE(collection.isWarmedUp());

    // An object where the list belongs counts as no variants.
    ShaderVariantCollection notAList;
    notAList.ReadFields(engine::FieldReader(nlohmann::ordered_json::parse(R"({"variants": {}})")));
    EXPECT_EQ(notAList.variantCount(), 0);
}

TEST_F(PackageAssetsTest, TextAssetKeepsItsOwnerAlive) {
    auto buffer = std::make_shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{'a', 0, 0xFF, 'z'});
    // The view covers the middle two of four bytes, so the asset must report the view and not the
    // whole buffer.
    const std::span<const std::uint8_t> view(buffer->data() + 1, 2);
    engine::TextAsset asset(buffer, view);
    // Gives up the test's own reference; from here the bytes live on through the asset's share.
    buffer.reset();
    ASSERT_EQ(asset.bytes().size(), 2u);
    EXPECT_EQ(asset.bytes()[1], 0xFF);
    // The length is given explicitly because the text starts with a zero byte, where a C string
    // would end.
    EXPECT_EQ(asset.text(), std::string_view("\0\xFF", 2));

    engine::TextAsset fromJson;
    fromJson.ReadFields(engine::FieldReader(nlohmann::ordered_json::parse(R"({"text": "名前"})")));
    EXPECT_EQ(fromJson.text(), "名前");
}

}  // namespace
