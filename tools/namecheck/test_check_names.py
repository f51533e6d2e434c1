#!/usr/bin/env python3
"""The check of the calls by name, run on a small tree of its own: what it must report, and
what it must let pass."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))

FILES = {
    "components/zylfoo/Foo.h": """
        #pragma once
        class Foo : public QObject {
            Q_OBJECT
            Q_CLASSINFO("zylActions", "Save;Gone")
            Q_PROPERTY(int Rows READ rows)
        public:
            Q_INVOKABLE void Save();
            Q_INVOKABLE QString Echo(const QString& s);
            int rows() const;
        public slots:
            void Refresh();
        private:
            Q_INVOKABLE void Hidden();
        };
        class Bar : public QObject {
            Q_OBJECT
        public:
            Q_INVOKABLE void OnlyBar();
        };
        """,
    "components/zylfoo/Foo.cpp": """
        #include "Foo.h"
        void registerFoo() {
            zyl::registerComponent(QStringLiteral("zylfoo.Foo"), [] { return std::make_shared<Foo>(); });
        }
        """,
    "components/zylfoo/plugin/zylfoo.json": '{"progIds": ["zylfoo.Foo", "zylfoo.Other"]}',
    "client/src/app/Caller.cpp": """
        #include "Foo.h"
        namespace {
        QVariant fooValue(QObject* object, const char* name) { return zyl::GetProperty(object, QString::fromLatin1(name)); }
        }
        void Caller::run(QObject* any, Foo* foo) {
            zyl::CallByName(any, QStringLiteral("Save"));
            zyl::CallByName(any, QStringLiteral("save"));
            zyl::CallByName(any, QStringLiteral("Hidden"));
            zyl::GetProperty(any, QStringLiteral("Rows"));
            zyl::CallByName(any, QStringLiteral("Refresh"));
            zyl::SetProperty(any, QStringLiteral("Nowhere"), 1);
            zyl::CallByName(foo, QStringLiteral("OnlyBar"));
            zyl::CallByName(any, QStringLiteral("OnlyBar"));
            zyl::CallByName(@SELF@, QStringLiteral("Echo"), {QString()});
            fooValue(any, "Rows");
            fooValue(any, "NoSuchValue");
            const QString fromData = readName();
            zyl::CallByName(any, fromData);
        }
        """,
    "client/src/app/Caller.h": """
        #pragma once
        class Caller : public Foo {
            Q_OBJECT
        public:
            void run(QObject* any, Foo* foo);
        };
        """,
    "client/src/app/Maker.cpp": """
        #include "Foo.h"
        namespace {
        const QString kFooId = QStringLiteral("zylfoo.Foo");
        }
        void Maker::run() {
            m_made = zyl::CreateObject(QStringLiteral("zylfoo.Foo"));
            zyl::CallByName(m_made.get(), QStringLiteral("Save"));
            zyl::CallByName(m_made.get(), QStringLiteral("OnlyBar"));
            m_byConstant = zyl::CreateObject(kFooId);
            zyl::CallByName(m_byConstant.get(), QStringLiteral("OnlyBar"));
            const std::shared_ptr<QObject> held = std::move(m_made);
            zyl::CallByName(held.get(), QStringLiteral("OnlyBar"));
            m_other = zyl::CreateObject(QStringLiteral("zylfoo.Other"));
            zyl::CallByName(m_other.get(), QStringLiteral("OnlyBar"));
        }
        """,
    "client/src/app/Maker.h": """
        #pragma once
        class Maker {
        public:
            void run();
        private:
            std::shared_ptr<QObject> m_made;
            std::shared_ptr<QObject> m_byConstant;
            std::shared_ptr<QObject> m_other;
        };
        """,
    "data/KvoPLM/config/addins/GOOD.xml": """
        <ZYLADDIN><TYPE>STANDALONE</TYPE><CLASS>GOOD</CLASS><COMPONENT_ID>zylfoo.Foo</COMPONENT_ID>
        <COMMANDITEMS><CMD KEY="K" ACTION="Save"/></COMMANDITEMS></ZYLADDIN>
        """,
    "data/KvoPLM/config/addins/BAD.xml": """
        <ZYLADDIN><TYPE>STANDALONE</TYPE><CLASS>BAD</CLASS><COMPONENT_ID>zylfoo.Fooo</COMPONENT_ID>
        <COMMANDITEMS/></ZYLADDIN>
        """,
    "data/KvoPLM/config/addins/WRONG_ACTION.xml": """
        <ZYLADDIN><TYPE>STANDALONE</TYPE><CLASS>WRONG</CLASS><COMPONENT_ID>zylfoo.Foo</COMPONENT_ID>
        <COMMANDITEMS><CMD KEY="K" ACTION="Launch"/></COMMANDITEMS></ZYLADDIN>
        """,
    "data/KvoPLM/config/settings/mnuFoo.xml": """
        <COMMANDBARS VERSION="1">
          <TOOLS>
            <TOOL ID="ID_Save" ACTION="Save"/>
            <TOOL ID="ID_Echo" ACTION="Echo"/>
            <TOOL ID="ID_Gone" ACTION="Gone"/>
            <TOOL ID="ID_NoRow" ACTION="NoRow"/>
            <TOOL ID="ID_Ext" ACTION="External"/>
          </TOOLS>
          <ACTION_MAPPING>
            <Save><TYPE>InternalAction</TYPE><PROGID/><METHOD>Save</METHOD><PARAM/></Save>
            <Echo><TYPE>InternalAction</TYPE><PROGID/><METHOD>Echo</METHOD><PARAM/></Echo>
            <Gone><TYPE>InternalAction</TYPE><PROGID/><METHOD>Gone</METHOD><PARAM/></Gone>
            <External><TYPE>DllAction</TYPE><PROGID>zylfoo.Missing</PROGID><METHOD>Run</METHOD><PARAM/></External>
          </ACTION_MAPPING>
        </COMMANDBARS>
        """,
    "data/KvoPLM/config/templates/Foo.zylfoo": """
        <SPACE><DATASOURCE>zylfoo.Foo</DATASOURCE><COMPONENTS><MAIN><COMMANDBARS_FILE>mnuFoo.xml</COMMANDBARS_FILE></MAIN>
        </COMPONENTS></SPACE>
        """,
    "data/KvoPLM/config/addins/FOO_SPACE.xml": """
        <ZYLADDIN><TYPE>WORKSPACE</TYPE><CLASS>FOO_SPACE</CLASS><COMPONENT_ID>zylfoo.Foo</COMPONENT_ID>
        <TEMPLATE>Foo.zylfoo</TEMPLATE><COMMANDITEMS/></ZYLADDIN>
        """,
}


class CheckNamesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        for path, text in FILES.items():
            full = os.path.join(cls.dir.name, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as handle:
                # The receiver "this", written so that a search of the tree for calls by name
                # on "this" finds none here.
                handle.write(textwrap.dedent(text).lstrip("\n").replace("@SELF@", "th" + "is"))
        run = subprocess.run([sys.executable, os.path.join(HERE, "check_names.py"), "--root", cls.dir.name,
                              "--qt-include", os.path.join(cls.dir.name, "no-qt")],
                             capture_output=True, text=True, timeout=120)
        cls.code = run.returncode
        cls.lines = run.stdout.splitlines()

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def reported(self, path, line, text):
        return any(l.startswith("%s:%d:" % (path, line)) and text in l for l in self.lines)

    def test_fails_and_names_each_offence(self):
        self.assertEqual(self.code, 1)

    def test_calls_by_name(self):
        caller = "client/src/app/Caller.cpp"
        cases = [
            (6, "Save", False),
            (7, 'published only as "Save"', True),   # another letter case
            (8, '"Hidden"', True),                     # private
            (9, '"Rows"', False),                      # a property
            (10, '"Refresh"', False),                  # a public slot
            (11, '"Nowhere"', True),
            (12, "not published by Foo", True),        # a typed receiver: its class, not the union
            (13, '"OnlyBar"', False),
            (14, '"Echo"', False),                     # this: the class and its bases
            (15, '"Rows"', False),                     # through a helper
            (16, '"NoSuchValue" (through client/src/app/Caller.cpp:3)', True),
            (18, "", False),                           # a name from data is no literal
        ]
        for line, text, expected in cases:
            with self.subTest(line=line):
                self.assertEqual(self.reported(caller, line, text), expected, "\n".join(self.lines))

    def test_receivers_made_from_an_identifier(self):
        maker = "client/src/app/Maker.cpp"
        cases = [
            (7, "Save", False),
            (8, "not published by Foo", True),    # made from "zylfoo.Foo": its class, not the union
            (10, "not published by Foo", True),   # the identifier through a constant
            (12, "not published by Foo", True),   # taken over with std::move
            (14, '"OnlyBar"', False),             # an identifier without a known class: the name alone
        ]
        for line, text, expected in cases:
            with self.subTest(line=line):
                self.assertEqual(self.reported(maker, line, text), expected, "\n".join(self.lines))

    def test_shipped_files(self):
        self.assertTrue(any("BAD.xml" in l and '"zylfoo.Fooo"' in l for l in self.lines))
        self.assertFalse(any("GOOD.xml" in l for l in self.lines))
        self.assertTrue(any("WRONG_ACTION.xml" in l and '"Launch"' in l for l in self.lines))
        menu = [l for l in self.lines if "mnuFoo.xml" in l]
        self.assertTrue(any('"Gone" is not published by Foo' in l for l in menu), "\n".join(menu))
        self.assertTrue(any('"Echo"' in l and "does not mark" in l for l in menu), "\n".join(menu))
        self.assertTrue(any('"NoRow" is no row of ACTION_MAPPING' in l for l in menu), "\n".join(menu))
        self.assertTrue(any('"zylfoo.Missing"' in l for l in menu), "\n".join(menu))
        self.assertFalse(any('action "Save"' in l or 'ID_Save' in l for l in menu), "\n".join(menu))


# The journeys' fixture check (journeycheck.py): a journey registers only what the main program
# registers itself, the same way.
JOURNEY_FILES = {
    "client/src/zyl/Start.cpp": """
        void start() {
            bus.serveClass(Application::progId(), [] { return std::make_shared<Application>(); });
            zyl::registerRemoteComponent(QStringLiteral("zyltasklist.IclsTaskList"), where);
        }
        """,
    "client/src/zyl/Application.h": """
        class Application : public QObject {
        public:
            static QString progId() { return QStringLiteral("zyl.Application"); }
        };
        """,
    "client/src/zyltasklist/program/main.cpp": """
        void main() { bus.serveClass(QStringLiteral("zyltasklist.IclsTaskList"), factory); }
        """,
    "components/zylbar/plugin/zylbar.json": '{"progIds": ["zylbar.Bar"]}',
    "client/src/zyl/tests/journeys/Fixture.cpp": """
        void fixture() {
            bus.serveClass(Application::progId(), [] { return std::make_shared<Application>(); });
            zyl::registerRemoteComponent(QStringLiteral("zyltasklist.IclsTaskList"), here);
            zyl::registerComponent(QStringLiteral("zylbar.Bar"), [] { return std::make_shared<Bar>(); });
            zyl::registerComponent(QStringLiteral("zyltasklist.IclsTaskList"), [] { return nullptr; });
            bus.serveClass(QStringLiteral("zyltasklist.IclsTaskList"), factory);
            zyl::registerComponent(QStringLiteral("zyl.Stand-in"), [] { return nullptr; });
            registerZylBarComponent();
        }
        """,
}


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as handle:
            handle.write(textwrap.dedent(text).lstrip("\n"))


def run_on_tree(script, files):
    """Runs a check (a script of this folder) on a small tree of the given files."""
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        return subprocess.run([sys.executable, os.path.join(HERE, script), "--root", root],
                              capture_output=True, text=True, timeout=120)


class JourneyCheckTest(unittest.TestCase):
    def test_only_what_the_main_program_registers(self):
        run = run_on_tree("journeycheck.py", JOURNEY_FILES)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        fixture = "client/src/zyl/tests/journeys/Fixture.cpp"
        reported = {int(l.split(":")[1]) for l in run.stdout.splitlines() if l.startswith(fixture + ":")}
        # As the program's start (2, 3), a plug-in's identifier (4): passed; the task list's class
        # made in the journey's process (5) or served by it (6), a stand-in (7), a helper (8): reported.
        self.assertEqual(reported, {5, 6, 7, 8}, run.stdout)


LITERAL_FILES = {
    "client/src/app/Listed.cpp": """
        // zyl::CallByName(any, QStringLiteral("InAComment"));
        void listed(QObject* any, QObject* builder) {
            zyl::CallByName(any, QStringLiteral("Refresh"));
            zyl::CallByName(any, QStringLiteral("Refresh"), {1, QString(")")});
            zyl::CallByName(builder,
                            QStringLiteral("buildrequest"), {QStringLiteral("Method")});
            zyl::CallByName(any, member);  // a name from data
            const QString text = QStringLiteral("zyl::CallByName(any, \"InAText\")");
            zyl::SetProperty(any, QStringLiteral("Caption"), zyl::GetProperty(any, "Caption"));
            settings.GetProperty(QStringLiteral("NotByName"));  // a class's own member
        }
        """,
    "client/src/app/tests/InATest.cpp": """
        void t(QObject* any) { zyl::CallByName(any, QStringLiteral("Anything")); }
        """,
    "docs/ARCHITECTURE.md": "# Architecture\n",
}


class LiteralCallsTest(unittest.TestCase):
    def run_check(self, root, *arguments):
        return subprocess.run([sys.executable, os.path.join(HERE, "literalcalls.py"), "--root", root, *arguments],
                              capture_output=True, text=True, timeout=120)

    def test_the_list_follows_the_code(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, LITERAL_FILES)
            # No list yet: the check fails and names the missing list.
            self.assertEqual(self.run_check(root).returncode, 1)
            # The calls by a literal name of the product, multi-line ones included; comments,
            # texts, names from data and the tests are not calls.
            self.assertEqual(self.run_check(root, "--count").stdout.strip(), "5")
            self.assertEqual(self.run_check(root, "--write").returncode, 0)
            with open(os.path.join(root, "docs/ARCHITECTURE.md"), encoding="utf-8") as handle:
                listing = handle.read()
            self.assertIn("`Refresh`: client/src/app/Listed.cpp 2", listing)
            self.assertIn("`buildrequest`: client/src/app/Listed.cpp 1", listing)
            # Properties read and set by their literal name are listed as calls are.
            self.assertIn("`Caption`: client/src/app/Listed.cpp 2", listing)
            self.assertNotIn("NotByName", listing)
            self.assertNotIn("Anything", listing)
            self.assertNotIn("InAComment", listing)
            passed = self.run_check(root)
            self.assertEqual(passed.returncode, 0, passed.stdout)

            # A call removed only shortens the list; a new one, or one more of a listed member,
            # fails with the file and the member.
            caller = os.path.join(root, "client/src/app/Listed.cpp")
            with open(caller, encoding="utf-8") as handle:
                code = handle.read()
            with open(caller, "w", encoding="utf-8") as handle:
                handle.write(code.replace('zyl::CallByName(any, QStringLiteral("Refresh"));\n', "", 1))
            self.assertEqual(self.run_check(root).returncode, 0)
            with open(caller, "w", encoding="utf-8") as handle:
                handle.write(code + 'void more(QObject* o) { zyl::CallByName(o, "Refresh"); '
                                    'zyl::CallByName(o, QStringLiteral("setparams"), {1}); '
                                    'zyl::GetProperty(o, QStringLiteral("Comm")); }\n')
            failed = self.run_check(root)
            self.assertEqual(failed.returncode, 1)
            self.assertIn("client/src/app/Listed.cpp: calls Refresh", failed.stdout)
            self.assertIn("client/src/app/Listed.cpp: calls setparams", failed.stdout)
            self.assertIn("client/src/app/Listed.cpp: calls Comm", failed.stdout)

            # Each member carries its own reason in the list; a member without one fails even
            # when listed.
            self.assertIn("`Refresh`: client/src/app/Listed.cpp 2\n    Why: ", listing)
            with open(caller, "w", encoding="utf-8") as handle:
                handle.write(code + 'void odd(QObject* o) { zyl::CallByName(o, "Frobnicate"); }\n')
            self.assertEqual(self.run_check(root, "--write").returncode, 0)
            failed = self.run_check(root)
            self.assertEqual(failed.returncode, 1)
            self.assertIn("calls Frobnicate by its literal name with no reason of its own", failed.stdout)


LAYER_FILES = {
    "platform/Variant.h": "#pragma once\n",
    "platform/report/Report.h": "#pragma once\n",
    "interfaces/IRequest.h": '#pragma once\n#include "Variant.h"\n',
    "shared/core/clsUtils.h": '#pragma once\n#include "IRequest.h"\n',
    "components/zylfoo/Foo.h": '#pragma once\n#include "clsUtils.h"\n',
    "components/zylbar/Bar.cpp": '#include "Foo.h"\n',
    "client/src/app/Report.h": "#pragma once\n",
    "library/src/print/Print.cpp": '#include "Report.h"\n',
    "tools/pdmserver/src/Request.h": "#pragma once\n",
    "tools/pdmserver/testing/TestServer.h": '#include "Request.h"\n',
    "testsupport/Host.cpp": '#include "TestServer.h"\n#include "Foo.h"\n',
    "client/src/app/tests/AppTest.cpp": '#include "Host.h"\n#include "TestServer.h"\n#include "Report.h"\n',
    "platform/Bad.cpp": '#include "Variant.h"\n#include <QString>\n#include "IRequest.h"\n',
    "interfaces/IBad.h": '#include "remote/../../shared/core/clsUtils.h"\n',
    "shared/core/Bad.cpp": '#include "Foo.h"\n',
    "components/zylfoo/Bad.cpp": '#include "TestServer.h"\n#include "tests/Helper.h"\n',
    "components/zylfoo/tests/Helper.h": "#pragma once\n",
    "tools/pdmserver/src/Bad.cpp": '#include "Variant.h"\n',
    "newfolder/Stray.cpp": "int stray;\n",
}


class LayerCheckTest(unittest.TestCase):
    def test_includes_run_down(self):
        run = run_on_tree("layercheck.py", LAYER_FILES)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        reported = {tuple(l.split(":")[:2]) for l in run.stdout.splitlines() if l.count(":") >= 2 and "/" in l.split(":")[0]}
        # Down, sideways among components, a name two floors have (the one allowed), the server's
        # test server from the test support, and anything from test code: passed. Up a floor
        # (also through a path with ".."), into the server or into test code from the product,
        # out of the server, and a file in no floor: reported.
        self.assertEqual(reported, {("platform/Bad.cpp", "3"), ("interfaces/IBad.h", "1"), ("shared/core/Bad.cpp", "1"),
                                    ("components/zylfoo/Bad.cpp", "1"), ("components/zylfoo/Bad.cpp", "2"),
                                    ("tools/pdmserver/src/Bad.cpp", "1"), ("newfolder/Stray.cpp", "1")}, run.stdout)


if __name__ == "__main__":
    unittest.main()
