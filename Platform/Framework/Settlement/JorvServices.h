#pragma once

#include "IJorvProjectService.h"
#include "QuillService.h"

/// Leaves the resource fields that no trigger watches for the closing or saving of the unit.
class JorvJobServiceTrigger : public QuillJobServiceTrigger
{
public:
    using QuillJobServiceTrigger::QuillJobServiceTrigger;

protected:
    void syncToBid() override { dynamic_cast<IJorvJobProjectService&>(*m_job).syncToBid(); }
};

using JorvHTNJobSeriverTrigger = JorvJobServiceTrigger;
using JorvHTWJobServiceTrigger = JorvJobServiceTrigger;

// The settlement product's other services need nothing more than any product's.
using JorvBidService = QuillBaseBidService;
using JorvBidServiceContainer = QuillBaseBidServiceContioner;
using JorvBidPreviewService = QuillBidPreviewService;
using JorvFuncDataService = QuillBaseFuncDataService;
using JorvHTNJobService = QuillBaseJobService;
using JorvHTWJobService = QuillBaseJobService;
using JorvHTNJobServiceContainer = QuillBaseJobServiceContainer;
using JorvHTWJobServiceContainer = QuillBaseJobServiceContainer;
