#include "classes/ZQVClassInfoDB.h"

#include "classes/ReferenceTable.h"

bool ZQVClassInfoDB::create() {
  return createReferenceTable(
      "CLASSINFO_TABLE",
      "CREATE TABLE CLASSINFO_TABLE (classId text,className text,classCode text,schoolId text,schoolName text)");
}

bool ZQVSubjectInfoDB::create() {
  return createReferenceTable("SUBJECTINFO_TABLE", "CREATE TABLE SUBJECTINFO_TABLE (subjectId text,subjectName text)");
}

bool ZQVPhaseOfStudyingDB::create() {
  return createReferenceTable("PHASEOFSTUDYING_TABLE",
                              "CREATE TABLE PHASEOFSTUDYING_TABLE (phaseId text,phaseName text)");
}

bool ZQVGradeDB::create() {
  return createReferenceTable("GRADE_TABLE", "CREATE TABLE GRADE_TABLE (gradeId text,gradeName text)");
}
