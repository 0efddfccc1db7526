# What a bid and a unit both hold: options, project information, reports and the audit's own records.

group Options
    property
    twins
    text ProjectName Region BQDBID NormDBSeriesID JobTplName
    # 1 bill pricing; 2 and 3 norm pricing.
    [!norm] int EstiType = 1
    [norm] int EstiType = 2
    [!old] enum BQEstiStyle
    enum TaxMethod 1:简易计税 2:一般计税 = 2
    int AdjustFileNo TaxAdjustID VATMode IsCompleteRate ChargingWay CostRatiosWay
    float InputVATFactor
    bool EstiByMarketRate = true
    bool ImportIsNeedCheckRateType NeedFullCostRatioWay MultiTradeCalcCost ShowLMMDetail IsUpdateBQOrMeause
    # AuditingProjType is 1 for an audit of one project and 2 for one of a pair.
    own int AuditingProjType AuditingProcess TransData SHLevel
    own text TransText
    [budget] own int AuditingProductType = 0
    [estimate] own int AuditingProductType = 1
    [settlement] own int AuditingProductType = 2
    [!old] own bool IsUpdateFromTarn4

group SettlementOptions
    [settlement] table JS_Option
        property
        twins
        bool JS_UnifiedAdjust JS_EquipmentCurPeriodLaborBlance
        int JS_InputMethodID JS_LaborBalanceStyle JS_MaterialBalanceStyle JS_MachineBalanceStyle
        int JS_RGPointAdjustStyle JS_GXPointAdjustStyle JS_CLPointAdjustStyle JS_ZGPointAdjustStyle
        float JS_ContractAmount

    # The periods over which prices are adjusted.
    [settlement] table JS_Period
        key PeriodID
        copied
        text Description StartDate EndDate

group ProjectInformation
    [!old] table ProjectInfoTitle
        text Description
        row {"ProjectInfoTitleID": 1, "Description": "基本信息"}

    [!old] table ProjectInfo
        owner ProjectInfoTitleID ProjectInfoTitle
        text Code Description Content
        int Type
        bool IsProtected IsBelongToBid Required
        [bid] row {"ProjectInfoID": 1001, "ProjectInfoTitleID": 1, "Code": "BidName", "Description": "项目名称"}
        [unit] row {"ProjectInfoID": 1002, "ProjectInfoTitleID": 1, "Code": "JobName", "Description": "工程名称"}
        [bid] row {"ProjectInfoID": 1003, "ProjectInfoTitleID": 1, "Code": "FloorArea", "Description": "建筑面积"}

    [old] table BidInfo
        text Description Content Value
        bool IsProtected

group Reports
    table ReportFolder BuildingReportFolder
        key ReportFolderID
        int PID BidNodeID ReportTypeID
        text Name

    table Report BuildingReport CustomReport
        key ReportID
        int ReportFolderID BidNodeID ReportTypeID
        text Name
        memo Content

group AuditRecords
    [audit !old] table AuditingProcessInfo
        text Description Auditor AuditingTime Remark

    [audit old] table AudtingProcessInfo
        key AuditingProcessInfoID
        text Description Auditor AudtingTime Remark

    [audit] table AnalyseReport
        text Description
        memo Content
