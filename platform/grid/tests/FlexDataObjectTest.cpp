// The data object of the drag events.
#include "FlexDataObject.h"
#include "GridTestSupport.h"

#include <QUrl>

using namespace zyl;
using gridtest::errorOf;

TEST(FlexDataObject, ADragThatStartsHereCarriesTextFormatsAndFiles) {
    FlexDataObject data;
    // A number names a clipboard format and a string names a MIME type; both kinds can be held
    // side by side.
    data.setData("objects", 1);
    data.setData("<OBJECTS/>", QString("application/x-zyl-objects"));
    data.addFile("/tmp/drawing.pdf");
    EXPECT_TRUE(data.getFormat(1));
    EXPECT_TRUE(data.getFormat(13));  // unicode text is the same text
    EXPECT_TRUE(data.getFormat(15));
    EXPECT_EQ(data.getData(1).toString(), "objects");
    EXPECT_EQ(data.getData(QString("application/x-zyl-objects")).toByteArray(), "<OBJECTS/>");
    EXPECT_EQ(data.FileCount(), 1);
    EXPECT_EQ(data.Files(1), "/tmp/drawing.pdf");
    // Files counts from 1, so with one file index 2 is already outside.
    EXPECT_EQ(errorOf([&] { data.Files(2); }), err::SubscriptOutOfRange);
    data.Clear();
    EXPECT_FALSE(data.getFormat(1));
}

TEST(FlexDataObject, RegisteredFormatNumbersGoThroughTheResolver) {
    // The resolver is static and so shared by all data objects. It turns a number into a MIME type
    // name; an empty name, as for 0xC124, means the format is unknown.
    FlexDataObject::setFormatResolver([](int id) { return id == 0xC123 ? QString("application/x-zyl-pdm") : QString(); });
    FlexDataObject data;
    data.setData("payload", 0xC123);
    EXPECT_TRUE(data.getFormat(QString("application/x-zyl-pdm")));
    EXPECT_FALSE(data.getFormat(0xC124));
    // Taken out again so that later tests do not run with this resolver.
    FlexDataObject::setFormatResolver({});
}

TEST(FlexDataObject, TheDataOfADropIsReadOnly) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/a"), QUrl("https://example.org/x"), QUrl::fromLocalFile("/tmp/b")});
    FlexDataObject data(&mime);
    EXPECT_EQ(data.FileCount(), 2);  // local files only
    EXPECT_EQ(data.Files(2), "/tmp/b");
    // Format 15 lists all three URLs, the web address included, while FileCount and Files skip it:
    // that is why Files(2) is /tmp/b.
    EXPECT_EQ(data.getData(15).toStringList().size(), 3);
    EXPECT_EQ(errorOf([&] { data.setData("x", 1); }), err::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { data.getData(1); }), err::InvalidProcedureCall);  // no text in this drop
}
