/*
 * Gives the two service triggers types of their own, which inherit the constructors and add no
 * behaviour.
 */
#pragma once

#include "QuillServiceTrigger.h"

class TarnBidServiceTrigger : public QuillBidServiceTrigger
{
public:
    using QuillBidServiceTrigger::QuillBidServiceTrigger;
};

class TarnJobServiceTrigger : public QuillJobServiceTrigger
{
public:
    using QuillJobServiceTrigger::QuillJobServiceTrigger;
};
