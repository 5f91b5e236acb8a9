// A test program as CTest runs it: a case skipped because the machine lacks what it needs shows in
// CTest's summary as skipped, so a guard that did not run is seen; a failure beside it still shows
// as a failure, and a program of passes (pictures not asked for among them) as passed.
#include "testexit.h"
#include "testpaths.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

constexpr char kChildVariable[] = "OLVY_TEST_STATUS_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

} // namespace

// Cases of the child below; elsewhere they pass.
TEST(TestStatusChild, Skips)
{
    if (inChild())
        GTEST_SKIP() << "as on a machine without the mount a guard needs";
}

TEST(TestStatusChild, Fails)
{
    if (inChild())
        ADD_FAILURE() << "as a guard that fails";
}

TEST(TestStatusChild, Passes) {}

TEST(TestStatusChild, TakesNoPicturesUnasked)
{
    if (inChild())
        GTEST_SKIP() << "OLVY_PAGE_SHOTS not set";
}

TEST(TestStatus, ASkipShowsAsSkippedAndAFailureBesideItAsAFailure)
{
    if (inChild())
        return;
    // The status CTest counts as skipped, and that it tells the program so: this program's own
    // test properties.
    const QString ctest = QStandardPaths::findExecutable(QStringLiteral("ctest"));
    if (ctest.isEmpty())
        GTEST_SKIP() << "ctest is not installed";
    QProcess show;
    show.start(ctest,
               {QStringLiteral("--test-dir"), QCoreApplication::applicationDirPath(), QStringLiteral("-R"),
                QStringLiteral("TestStatus\\.ASkip"), QStringLiteral("--show-only=json-v1")});
    ASSERT_TRUE(show.waitForFinished(kChildStateMs));
    const QJsonArray tests =
        QJsonDocument::fromJson(show.readAllStandardOutput())[QStringLiteral("tests")].toArray();
    ASSERT_EQ(tests.size(), 1) << show.readAllStandardError().toStdString();
    int skipped = 0;
    QString environment;
    for (const QJsonValue property : tests[0][QStringLiteral("properties")].toArray()) {
        const QString name = property[QStringLiteral("name")].toString();
        if (name == QStringLiteral("SKIP_RETURN_CODE"))
            skipped = property[QStringLiteral("value")].toInt();
        else if (name == QStringLiteral("ENVIRONMENT_MODIFICATION"))
            environment = property[QStringLiteral("value")].toVariant().toStringList().join(u' ');
    }
    ASSERT_GT(skipped, 1) << "CTest counts a skip as a pass";
    EXPECT_TRUE(environment.contains(
        QStringLiteral("%1=set:%2").arg(QLatin1String(TestProgramStatus::kVariable)).arg(skipped)))
        << environment.toStdString();

    struct Case {
        const char* cases;
        bool underCTest;
        int status;
    };
    const Case cases[] = {
        {"TestStatusChild.Skips:TestStatusChild.Passes", true, skipped},
        {"TestStatusChild.Skips:TestStatusChild.Fails", true, 1},
        {"TestStatusChild.Fails", true, 1},
        {"TestStatusChild.Passes", true, 0},
        {"TestStatusChild.Passes:TestStatusChild.TakesNoPicturesUnasked", true, 0},
        // Run by hand, GoogleTest's own status.
        {"TestStatusChild.Skips", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cases);
        QProcess child;
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        variables.insert(QLatin1String(kChildVariable), QStringLiteral("1"));
        if (c.underCTest)
            variables.insert(QLatin1String(TestProgramStatus::kVariable), QString::number(skipped));
        else
            variables.remove(QLatin1String(TestProgramStatus::kVariable));
        child.setProcessEnvironment(variables);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=") + QLatin1String(c.cases)});
        ASSERT_TRUE(child.waitForFinished(kChildStateMs));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), c.status) << child.readAllStandardOutput().toStdString();
    }
}
